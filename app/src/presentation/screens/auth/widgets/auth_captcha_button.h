#pragma once
// The captcha card of the e-mail page: a framed card 68 high with an icon and a text by state
// (loading: a spinner and "Loading"; solved: the green tick and "Successful!"; otherwise the
// play icon and "Confirm you are human"), the girl with the shield over its top edge near the
// right end. Frame and icon take the error colour while the holder's isCaptchaRequiredError is
// set; the card is highlighted while the captcha is solved.
//
// A tap, taken only while not solved and not loading, fetches a new captcha and, when the card
// is still shown and a captcha is held (also an older one after a failed fetch), opens the
// captcha popup (450 wide at most, no inner margin) without waiting for it to close.

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <memory>

class AuthCubit;
class CircularProgressLoader;
class LogHub;
class PopupHost;
class SvgIconApp;
class TextApp;

class CaptchaButton : public QWidget {
public:
    static constexpr int kCardHeight = 68;
    static constexpr int kPictureOverlap = 24; // how far the picture stands above the card

    // popups: where the captcha popup opens.
    CaptchaButton(AuthCubit& cubit, LogHub& log, std::shared_ptr<PopupHost> popups, QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    // Whether a tap would open the captcha now.
    bool takesTaps() const;
    TextApp* label() const { return label_; }
    QColor frameColor() const;

    // The tap's road; public for the keyboard and for tests.
    void openCaptchaPopup();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void setLoading(bool loading);
    [[nodiscard]] QCoro::Task<> fetchAndOpen();
    QRect cardRect() const;

    AuthCubit& cubit_;
    LogHub& log_;
    std::shared_ptr<PopupHost> popups_;
    bool loading_ = false;
    SvgIconApp* tick_;
    SvgIconApp* play_;
    CircularProgressLoader* spinner_;
    TextApp* label_;
    QWidget* girl_;
};
