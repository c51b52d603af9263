#pragma once
// The split-tunnelling page "/exceptions": the outbound switch, the hint for the selected kind,
// the reconnect banner, and two sections side by side (websites; services followed by
// applications), each with its delete-all trash, its own search text, its rows or an
// illustration, and its add button. Everything comes from ExceptionsCubit.
//
// The banner: when the length of any exception list changes while the connection is up, the
// page raises VpnCubit's reconnect flag; the banner shows while the flag is set. While the page
// exists, the sign-in status turning verified reloads the lists.
//
// Popups: AddDomainExceptionPopup, AddServiceExceptionsPopup (closes only when neither add step
// set the holder's error; a failed file pick keeps it open with the error shown, a cancelled one
// leaves it open as it was; "Choose file" and "Add" have the last service row above them),
// NoServiceToAddPopup, DeleteExceptionPopup (closes when the holder's error is clear, else stays
// with the error shown).

#include "presentation/screens/exceptions/exceptions_screen_rules.h"

#include "presentation/common_widgets/pictures/network_picture_widget.h"
#include "data/models/exception_model.h"
#include "foundation/router/navigator.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class AuthCubit;
class ButtonMain;
class ErrorText;
class ExceptionsCubit;
class PopupHost;
class QScrollArea;
class QVBoxLayout;
class TextApp;
class TextEditingController;
class TextFieldApp;
class VpnCubit;

class NeedReconnectVpnHint : public QWidget {
public:
    explicit NeedReconnectVpnHint(QWidget* parent = nullptr);
    void setShown(bool shown) { setVisible(shown); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

class ExceptionTypeSection : public QWidget {
public:
    // popups: where the add and delete popups open; pictures: the services' pictures.
    ExceptionTypeSection(ExceptionsCubit& cubit, bool websites, std::shared_ptr<PopupHost> popups, PictureSource pictures = {},
                         QWidget* parent = nullptr);
    ~ExceptionTypeSection() override;

    // The names of the rows shown now.
    QStringList shownNames() const;
    bool showsIllustration() const;
    QWidget* deleteAllButton() const { return deleteAll_; }
    TextFieldApp* searchField() const { return search_; }

    void render();

private:
    ExceptionsCubit& cubit_;
    bool websites_;
    std::shared_ptr<PopupHost> popups_;
    PictureSource pictures_;
    std::unique_ptr<TextEditingController> searchText_;
    QWidget* deleteAll_;
    TextFieldApp* search_;
    QScrollArea* scroll_;
    QVBoxLayout* list_;
    QStringList shown_;
    bool illustration_ = false;
};

class ExceptionsScreen : public QWidget {
public:
    struct Params {
        ExceptionsCubit* exceptions = nullptr; // required
        VpnCubit* vpn = nullptr;
        AuthCubit* auth = nullptr;
        Navigator navigator;      // whose location the side pane follows
        std::shared_ptr<PopupHost> popups; // where the sections' popups open
        PictureSource pictures;   // the services' pictures; its log also takes the side panes shown
    };
    explicit ExceptionsScreen(Params params, QWidget* parent = nullptr);

    NeedReconnectVpnHint* banner() const { return banner_; }
    ExceptionTypeSection* websites() const { return websites_; }
    ExceptionTypeSection* services() const { return services_; }
    ButtonMain* directButton() const { return direct_; }
    ButtonMain* proxyButton() const { return proxy_; }

private:
    void render();

    ExceptionsCubit& cubit_;
    ButtonMain* direct_;
    ButtonMain* proxy_;
    TextApp* hint_;
    NeedReconnectVpnHint* banner_;
    ExceptionTypeSection* websites_;
    ExceptionTypeSection* services_;
};

class AddDomainExceptionPopup : public QWidget {
public:
    explicit AddDomainExceptionPopup(ExceptionsCubit& cubit, QWidget* parent = nullptr);
    ~AddDomainExceptionPopup() override;

    TextFieldApp* field() const { return field_; }
    ButtonMain* addButton() const { return add_; }
    void add();

private:
    ExceptionsCubit& cubit_;
    std::unique_ptr<TextEditingController> text_;
    TextFieldApp* field_;
    ButtonMain* add_;
};

class AddServiceExceptionsPopup : public QWidget {
public:
    explicit AddServiceExceptionsPopup(ExceptionsCubit& cubit, PictureSource pictures = {}, QWidget* parent = nullptr);
    ~AddServiceExceptionsPopup() override;

    ButtonMain* addButton() const { return add_; }
    ButtonMain* chooseFileButton() const { return choose_; }
    ErrorText* errorText() const { return error_; }
    void add();
    void chooseFile();

private:
    void renderLists();

    QPointer<ExceptionsCubit> cubit_;
    PictureSource pictures_;
    QScrollArea* scroll_;
    QVBoxLayout* lists_;
    ErrorText* error_;
    ButtonMain* choose_;
    ButtonMain* add_;
};

class NoServiceToAddPopup : public QWidget {
public:
    explicit NoServiceToAddPopup(QWidget* parent = nullptr);
};

class DeleteExceptionPopup : public QWidget {
public:
    // item: the exception for deleteException.
    DeleteExceptionPopup(ExceptionsCubit& cubit, DeleteExceptionPopupType type, std::shared_ptr<const ExceptionModel> item = nullptr,
                         const PictureSource& pictures = {}, QWidget* parent = nullptr);

    ButtonMain* deleteButton() const { return delete_; }
    ErrorText* errorText() const { return error_; }

private:
    ExceptionsCubit& cubit_;
    ButtonMain* delete_;
    ErrorText* error_;
};
