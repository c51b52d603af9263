#pragma once
// The account's devices, as the account card and the device-limit popup show them.
//
// DeviceListExpandBlock: for a user who is not registered the hint "Sign in to connect the
//   device"; for a registered one the expandable list "Connected devices" in a vertical scroll
//   view as tall as the list up to heightLimit (2000 when none; with a limit the list keeps 32
//   free at its right edge), so its owner's layout makes room for every row below the limit. It follows the subscription (registered or not) and the device holder.
// The list: a heading row with an arrow that points up while SubaccountState.isExpanded; a tap
//   opens or closes the list and tells the holder (toggleExpanded). One row per device, in the
//   holder's order: the name (plain text, cut with an ellipsis) and, for this device
//   (isCurrentDevice), the label "Current device", for every other one the trash control, which
//   opens DeleteDeviceConfirmationPopup.
// DeleteDeviceConfirmationPopup: "Delete <name>", the question, CANCEL and Delete. Delete starts
//   the holder's deleteDevice(mac) without waiting, closes itself, then runs afterDelete (the
//   device-limit popup passes its own closing, so both popups close).

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ButtonMain;
class PopupHost;
class QScrollArea;
class QVBoxLayout;
class SubaccountCubit;
class SubscriptionInfoCubit;
class SvgIconApp;
class TextApp;
struct DeviceModel;

class DeleteDeviceConfirmationPopup : public QWidget {
public:
    DeleteDeviceConfirmationPopup(SubaccountCubit& devices, const DeviceModel& device, std::function<void()> afterDelete,
                                  QWidget* parent = nullptr);

    ButtonMain* confirmButton() const { return confirm_; }
    ButtonMain* cancelButton() const { return cancel_; }
    void confirm();

private:
    SubaccountCubit& devices_;
    QString mac_;
    std::function<void()> afterDelete_;
    ButtonMain* confirm_ = nullptr;
    ButtonMain* cancel_ = nullptr;
};

class DeviceListExpandBlock : public QWidget {
public:
    struct Params {
        std::optional<int> heightLimit;
        std::function<void()> afterDelete;
        // The holders to follow and where the confirmation opens; all required (the block
        // throws Exception when one is null). The holders live as long as the block.
        SubaccountCubit* devices = nullptr;
        SubscriptionInfoCubit* subscription = nullptr;
        std::shared_ptr<PopupHost> popups;
    };

    static constexpr int kDefaultHeightLimit = 2000;

    explicit DeviceListExpandBlock(Params params, QWidget* parent = nullptr);

    bool isListShown() const;
    bool isExpanded() const { return expanded_; }
    // What a tap on the heading does.
    void toggle();
    // The device rows shown now (empty while collapsed).
    QList<QWidget*> deviceRows() const;

private:
    void render();
    void renderDevices();

    Params params_;
    bool registered_ = false;
    bool expanded_ = false;
    TextApp* hint_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    TextApp* heading_ = nullptr;
    SvgIconApp* arrow_ = nullptr;
    QWidget* body_ = nullptr;
    QList<QWidget*> deviceRows_;
};
