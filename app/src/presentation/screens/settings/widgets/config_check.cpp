/*
 * Draws the configuration check from a SpeedtestState and turns presses on its buttons into calls
 * on SpeedtestCubit. A change of the cubit's state or of the language leads to
 * ConfigCheckPopup::render, which makes the inner popup anew only when the form, the stopping flag
 * or the language differs, and otherwise just hands new numbers to the loader and the body. formOf
 * picks the form, and checkPopupParams turns it into a title, buttons and actions, both for the
 * popup shown and for the ones holdImage builds only to measure. The popups hold the cubit through
 * a QPointer and test it before each call, since it may go first.
 */
#include "presentation/screens/settings/widgets/config_check.h"

#include "foundation/router/focus_return.h"
#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "core/config/texts/plural_rules.h"
#include "core/config/theme/current_theme.h"
#include "foundation/core/async.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/pictures/circular_progress_loader.h"
#include "presentation/common_widgets/layout/container_app.h"
#include "presentation/common_widgets/layout/flex_app.h"
#include "presentation/common_widgets/pictures/girl_with_sphere.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/popups/image_popup.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/screens/shared/settings_panes.h"

#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace {
const QColor kRed(0xFF, 0x06, 0x33);
constexpr int kTurnMs = 1500;
} // namespace

// ---- image ----------------------------------------------------------------------------------

namespace {
// Holds the loader at the size the figure gives its sphere (the loader keeps a fixed size of its
// own otherwise, which would spill over the sphere). The sphere is white in both themes, so its
// loaders draw their percentage in red.
class SphereSlot : public QWidget {
public:
    // The loader becomes a child of the slot, so Qt deletes it along with the slot.
    explicit SphereSlot(CircularProgressLoader* loader) : loader_(loader) { loader_->setParent(this); }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // The largest centred square that fits: a slot of 200 by 160 gives a side of 160, placed
        // at x = 20, y = 0.
        const int side = qMin(width(), height());
        loader_->setFixedSize(side, side);
        loader_->move((width() - side) / 2, (height() - side) / 2);
    }

private:
    CircularProgressLoader* loader_;
};
} // namespace

// The loader moves into the widget returned, but the caller may keep its pointer to set the
// percentage, as ConfigCheckPopup::render does.
QWidget* girlWithLoader(CircularProgressLoader* loader)
{
    return new GirlWithSphere(new SphereSlot(loader));
}

// ---- texts ----------------------------------------------------------------------------------

int configCheckMinutes(int count)
{
    // 0.12 as 12/100 in whole numbers, so 8 gives 1 and 10 gives 2 without rounding noise.
    return int((qint64(count) * 12 + 99) / 100);
}

QString configCheckEstimate(const AppLocalizations& texts, int count)
{
    // Without configurations this is 0 and reads as a plural; 8 configurations give 1 minute, 9
    // give 2.
    const int n = configCheckMinutes(count);
    if (texts.isRussian()) {
        // After "около" the noun stands in the genitive, so two endings are enough: "минуты" for
        // numbers of the form one (1, 21), "минут" for few and many alike. 175 configurations give
        // 21 minutes, hence "около 21 минуты".
        const PluralForm form = pluralForm(QStringLiteral("ru"), n);
        return QStringLiteral("Это займет около %1 %2").arg(n).arg(form == PluralForm::one ? QStringLiteral("минуты") : QStringLiteral("минут"));
    }
    return QStringLiteral("It will take around ") +
        (pluralForm(QStringLiteral("en"), n) == PluralForm::one ? QStringLiteral("1 minute") : QStringLiteral("%1 minutes").arg(n));
}

QString configCheckTestingText(const AppLocalizations& texts, int count)
{
    if (texts.isRussian()) {
        QString word;
        // Here the number governs the noun directly, so three endings are needed: 1 вариант, 3
        // варианта, 5 вариантов. The default branch takes many and whatever else the rules return.
        switch (pluralForm(QStringLiteral("ru"), count)) {
        case PluralForm::one: word = QStringLiteral("вариант"); break;
        case PluralForm::few: word = QStringLiteral("варианта"); break;
        default: word = QStringLiteral("вариантов"); break;
        }
        return QStringLiteral("Мы тестируем %1 %2 конфигурации вашего оборудования, чтобы найти идеальный баланс между скоростью и "
                              "стабильностью. Это как найти самый быстрый маршрут в час пик.")
            .arg(count)
            .arg(word);
    }
    const QString configurations =
        pluralForm(QStringLiteral("en"), count) == PluralForm::one ? QStringLiteral("1 configuration") : QStringLiteral("%1 configurations").arg(count);
    return QStringLiteral("We are testing ") + configurations +
        QStringLiteral(" for your device to find the perfect balance between speed and stability. It's like finding the fastest route "
                       "during a rush hour.");
}

QString configCheckCheckedText(const AppLocalizations& texts, int checked, int count)
{
    // No spaces are added around the numbers, so the two texts must bring their own.
    return texts.checked_prefix() + QString::number(checked) + texts.checked_of() + QString::number(count);
}

bool configCheckFailed(const SpeedtestState& state)
{
    // The error flag counts only once nothing runs, so a run started again from the failed form
    // shows as running even if the flag is still set. At 100 the check is complete whatever the
    // flag says.
    return state.isConfigCheckError && !state.isRunning && state.totalProgress < 100;
}

// ---- indicator ------------------------------------------------------------------------------

ConfigCheckIndicator::ConfigCheckIndicator(QWidget* parent) : QWidget(parent), turn_(new QVariantAnimation(this))
{
    setFixedSize(24, 24);
    turn_->setStartValue(0.0);
    turn_->setEndValue(360.0);
    turn_->setDuration(kTurnMs);
    // -1 loops without end, so only a pause halts the bar.
    turn_->setLoopCount(-1);
    // The signal only asks for a repaint; paintEvent reads the angle from the animation itself.
    connect(turn_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    turn_->start();
}

void ConfigCheckIndicator::render(const SpeedtestState& state)
{
    const bool complete = state.totalProgress >= 100;
    setVisible(!complete);
    // Pausing keeps the angle, so a resumed check turns on from where the bar stood instead of
    // jumping back to 0. A bar already running matches none of the branches below and is left
    // alone.
    if (complete || state.isCheckConfigPaused || configCheckFailed(state))
        turn_->pause();
    else if (turn_->state() == QAbstractAnimation::Paused)
        turn_->resume();
    else if (turn_->state() == QAbstractAnimation::Stopped)
        turn_->start();
}

bool ConfigCheckIndicator::isTurning() const { return turn_->state() == QAbstractAnimation::Running; }

void ConfigCheckIndicator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // With the origin in the middle the bar turns about its own centre. Its corners lie about
    // 10.05 from there, within the 12 the widget has on each side, so no angle clips it.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(turn_->currentValue().toDouble());
    p.fillRect(QRectF(-10, -1, 20, 2), kRed);
}

// ---- body -----------------------------------------------------------------------------------

ConfigCheckBody::ConfigCheckBody(QWidget* parent) : QWidget(parent)
{
    title_ = new TextApp(QString(), TextNumberStyle::title);
    estimate_ = new TextApp(QString(), TextNumberStyle::bodyBold);
    text_ = new TextApp(QString(), TextNumberStyle::body);
    indicator_ = new ConfigCheckIndicator;
    // The title takes the spare width of its row, which keeps the indicator at the far end. The
    // texts stay empty until the first render.
    auto* column = new ColumnApp({.children = {new RowApp({.children = {expanded(title_), indicator_}, .spacing = 8}), estimate_, text_},
                                  .crossAxisAlignment = CrossAxisAlignment::stretch,
                                  .spacing = 8});
    auto* box = new ContainerApp({.child = column, .padding = PaddingApp::symmetric({.horizontal = 16, .vertical = 16}), .primaryFill = true,
                                  .border = true, .radius = 16});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
}

void ConfigCheckBody::render(const SpeedtestState& state) { render(state, AppLocalizations::of()); }

// The texts are a parameter because holdImage fills bodies in languages other than the current
// one.
void ConfigCheckBody::render(const SpeedtestState& state, const AppLocalizations& t)
{
    const bool complete = state.totalProgress >= 100;
    const int count = int(state.testConfigList.size());
    const bool failed = configCheckFailed(state);
    title_->setText(complete ? t.thanks_for_patience() : configCheckCheckedText(t, state.checkedConfigNumber, count));
    // A paused check keeps its estimate; only the complete and failed forms hide it.
    estimate_->setVisible(!complete && !failed);
    estimate_->setText(configCheckEstimate(t, count));
    text_->setText(complete ? t.config_check_done_text() : failed ? t.config_check_failed_text() : configCheckTestingText(t, count));
    indicator_->render(state);
}

// ---- popup ----------------------------------------------------------------------------------

namespace {
using Form = ConfigCheckPopup::Form;

// The popup's parts in one form, in the texts given.
// `popup` is the check popup the parts close, `panes` the side panes it resets.
ImagePopup::Params checkPopupParams(Form form, const SpeedtestState& state, QPointer<SpeedtestCubit> speedtest, QPointer<QWidget> popup,
                                    AdaptiveScreenCubit* panes, const AppLocalizations& t, QWidget* image, ConfigCheckBody* body)
{
    // The actions below may run long after this returns, so they hold the cubit and the popup
    // through QPointer copies. `panes` is a plain pointer and must outlive every popup built here.
    // `image` may be null, as it is when holdImage measures.
    ImagePopup::Params p;
    p.title = form == Form::complete ? t.config_check_done_title()
        : form == Form::failed        ? t.config_check_failed_title()
                                      : t.config_check_title() + QStringLiteral("...");
    p.image = image;
    p.extraContent = {body};
    switch (form) {
    case Form::complete:
        p.mainText = t.continue_caps();
        p.mainAction = [speedtest, popup, panes] {
            // The closing does not depend on the cubit; only the report needs it to be there
            // still.
            closeSettingsPaneOrPopup(popup, *panes);
            if (speedtest)
                runDetached(speedtest->sendConfigFeedback(), QStringLiteral("config_check_popup sendConfigFeedback"));
        };
        break;
    case Form::failed:
    // Failed and paused share one button: runConfigCheck serves both for a fresh run and for going
    // on with a paused one.
    case Form::paused:
        p.mainText = t.start();
        p.mainAction = [speedtest] {
            if (speedtest)
                runDetached(speedtest->runConfigCheck(), QStringLiteral("config_check_popup runConfigCheck"));
        };
        // Start waits until the earlier run has wound down.
        p.mainButtonLoading = state.isCheckStopping;
        break;
    case Form::running:
        p.mainText = t.pause();
        // false pauses the run, so that Start can take it up again; the cancel action below passes
        // true.
        p.mainAction = [speedtest] {
            if (speedtest)
                runDetached(speedtest->stopConfigCheck(false), QStringLiteral("config_check_popup stopConfigCheck"));
        };
        break;
    }
    // A complete check has nothing left to cancel, so its only button is the main one.
    if (form != Form::complete) {
        p.additionalText = t.cancel_caps();
        // The cancel goes out before the closing. The other way round, the popup's destructor
        // could find the check still running and pause it.
        p.additionalAction = [speedtest, popup, panes] {
            if (speedtest)
                runDetached(speedtest->stopConfigCheck(true), QStringLiteral("config_check_popup stopConfigCheck"));
            closeSettingsPaneOrPopup(popup, *panes);
        };
    }
    return p;
}

// `state` as it stands in `form`, every configuration checked (the widest count).
SpeedtestState stateIn(Form form, SpeedtestState s)
{
    // `s` is a copy, so the cubit's state stays as it is. The fields are set so that formOf gives
    // `form` back: failed, for instance, needs the error set, no run and a progress below 100,
    // while the other forms have the error cleared. isCheckStopping is left as it came.
    s.checkedConfigNumber = int(s.testConfigList.size());
    s.isConfigCheckError = form == Form::failed;
    s.isCheckConfigPaused = form == Form::paused;
    s.totalProgress = form == Form::complete ? 100 : 0;
    if (form == Form::failed)
        s.isRunning = false;
    return s;
}
} // namespace

// `panes` is kept as a reference and must outlive the popup, while the cubit may go earlier.
ConfigCheckPopup::ConfigCheckPopup(SpeedtestCubit& speedtest, AdaptiveScreenCubit& panes, QWidget* parent)
    : QWidget(parent), speedtest_(&speedtest), panes_(panes), layout_(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("config_check_popup"));
    setFixedHeight(kHeight);
    layout_->setContentsMargins(0, 0, 0, 0);
    renderOnChanges(this, [this] { render(); }, &speedtest);
    onLanguageChanged(this, [this] { render(); }); // its parts are made anew in the new language
    // The zero timer lets the constructor finish before the run starts. With `this` as its
    // context, the call is dropped if the popup is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (speedtest_)
            runDetached(speedtest_->runConfigCheck(), QStringLiteral("config_check_popup runConfigCheck"));
    });
}

ConfigCheckPopup::~ConfigCheckPopup()
{
    // Only a run that is going: after the report the state reads as not paused, yet nothing runs.
    if (speedtest_ && !speedtest_->isClosed() && speedtest_->state().isRunning && formOf(speedtest_->state()) == Form::running) {
        // The pause emits at once; this popup, half destroyed, must not draw it.
        QObject::disconnect(speedtest_, nullptr, this, nullptr);
        // A pause and not a cancel, so the next popup can go on with the same run.
        runDetached(speedtest_->stopConfigCheck(false), QStringLiteral("config_check_popup stopConfigCheck"));
    }
}

ConfigCheckPopup::Form ConfigCheckPopup::formOf(const SpeedtestState& state)
{
    // The order decides when several flags are set: a progress of 100 reads as complete even if
    // the paused flag is still on.
    if (state.totalProgress >= 100)
        return Form::complete;
    if (configCheckFailed(state))
        return Form::failed;
    // Running is also what is left over, so it covers a state in which no run has started yet.
    // That is why the destructor tests isRunning as well.
    return state.isCheckConfigPaused ? Form::paused : Form::running;
}

void ConfigCheckPopup::render()
{
    if (!speedtest_)
        return;
    const SpeedtestState& state = speedtest_->state();
    // The progress is left out of the key on purpose: going from 40 to 41 percent must not replace
    // the buttons under the pointer or the focus.
    const std::tuple<Form, bool, QString> key{formOf(state), !state.isCheckStopping, CurrentLanguage::languageCode()};
    if (builtFor_ != key) {
        builtFor_ = key;
        rebuild(state);
    }
    // builtFor_ starts empty, so the first pass always goes through rebuild, and loader_ and body_
    // are set by the time they are used here.
    loader_->setPercentage(state.totalProgress);
    body_->render(state);
    // Needed on every pass, as a popup just made by rebuild has not been given the held height
    // yet.
    holdImage();
}

void ConfigCheckPopup::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    holdImage();
}

void ConfigCheckPopup::showEvent(QShowEvent* event)
{
    // Qt marks the widget visible before it sends this event, so this is where the first measuring
    // can happen; earlier calls of holdImage return at once.
    QWidget::showEvent(event);
    holdImage();
}

void ConfigCheckPopup::holdImage()
{
    // Measured at the width it shows at.
    if (!speedtest_ || !popup_ || !isVisible())
        return;
    const SpeedtestState& state = speedtest_->state();
    // Whatever can change the measured height is in the key: the width, the window's height and
    // the configuration count, which appears in the texts. Form and language are missing because
    // each of them is measured below.
    const std::tuple<int, int, int> key{width(), window()->height(), int(state.testConfigList.size())};
    if (imageFor_ != key) {
        imageFor_ = key;
        // Every form in every language, so the picture keeps its size when either changes.
        std::vector<std::unique_ptr<ImagePopup>> forms;
        // Costly, which is why the key guards it: two languages, for example, would make eight
        // popups with their bodies. They live only to the end of this block, and just the height
        // is kept.
        for (const QString& code : AppLocalizations::supportedLocales())
            for (Form form : {Form::complete, Form::failed, Form::paused, Form::running}) {
                const AppLocalizations& texts = lookupAppLocalizations(QLocale(code));
                const SpeedtestState shown = stateIn(form, state);
                auto* body = new ConfigCheckBody;
                body->render(shown, texts);
                // No image is passed, since the room left for it is what is being sought. The
                // actions are filled in but nobody can press them here.
                forms.push_back(std::make_unique<ImagePopup>(checkPopupParams(form, shown, speedtest_, this, &panes_, texts, nullptr, body)));
            }
        imageHeight_ = ImagePopup::steadyImageHeight(forms, width(), kHeight, window()->height());
    }
    // Set even when nothing was measured, because popup_ may be a new one.
    popup_->setImageHeight(imageHeight_);
}

void ConfigCheckPopup::rebuild(const SpeedtestState& state)
{
    const Form form = formOf(state);
    // The buttons change with the form: a focus on the old ones goes on to the new.
    const std::optional<FocusMark> focus = popup_ ? FocusReturn::markAround(this) : std::nullopt;
    // The focus mark above has to be taken before this, since hiding the old popup takes the focus
    // off its buttons.
    if (popup_) {
        // Until the deferred deletion happens the old popup is still in the layout; hidden, it
        // takes no room beside the new one.
        popup_->hide();
        popup_->deleteLater(); // a button of it may be delivering the press that changed the form
    }
    // From here on loader_ and body_ point into the new popup; the old ones belong to the popup on
    // its way out and must not be used again.
    loader_ = new CircularProgressLoader({.percentage = state.totalProgress, .redPercentage = true, .spinning = form == Form::running});
    // Left empty here, as render fills it right after the rebuild.
    body_ = new ConfigCheckBody;
    popup_ = new ImagePopup(checkPopupParams(form, state, speedtest_, this, &panes_, AppLocalizations::of(), girlWithLoader(loader_), body_));
    layout_->addWidget(popup_);
    if (focus && isVisible()) {
        // A child added to a visible parent is shown only later by the layout, and a hidden button
        // cannot take the focus, so the popup is shown now.
        popup_->show();
        FocusReturn::handBack(*focus, popup_);
    }
}

// ---- restore popup --------------------------------------------------------------------------

RestoreDefaultConfigPopup::RestoreDefaultConfigPopup(SpeedtestCubit& speedtest, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("restore_default_config_popup"));
    const AppLocalizations& t = AppLocalizations::of();
    auto* cancel = new ButtonMain({.action = [this] { closeTopPopup(this); },
                                   .text = t.cancel_caps(),
                                   .style = ButtonStyleType::transparent,
                                   .focusId = QStringLiteral("settings_speedtest_restore_config_cancel")});
    auto* restore = new ButtonMain({.action =
                                        [this, speedtest = QPointer<SpeedtestCubit>(&speedtest)] {
                                            // The restore is asked for first and the popup then
                                            // closes without waiting for it, even when the cubit
                                            // is gone.
                                            if (speedtest)
                                                runDetached(speedtest->restoreDefaultConfig(),
                                                            QStringLiteral("restore_default_config_popup restoreDefaultConfig"));
                                            closeTopPopup(this);
                                        },
                                    .text = t.restore(),
                                    .style = ButtonStyleType::color,
                                    .focusId = QStringLiteral("settings_speedtest_restore_config_continue")});
    // Both buttons are expanded, so they share the width of the row between them.
    setPopupBody(this, new CustomPopup({.children = {new TextApp(t.reset_custom_config_text(), TextNumberStyle::title),
                                                     new RowApp({.children = {expanded(cancel), expanded(restore)}, .spacing = 16})},
                                        .title = t.reset_custom_config_title(),
                                        .crossAxisAlignment = CrossAxisAlignment::stretch}));
}
