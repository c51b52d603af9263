#pragma once
// AboutZantoAwardInfoScreen ("/quests_about_zanto"): the rules of the blog-post reward. Margins
// 16 at the sides and 20 at top and bottom, one scrolling column: the header with a close control
// (one step back), then, 32 below, three numbered cards 16 apart: what counts (suitable and not
// suitable publications), sending the links (the button opens SendBlogLinksPopup), and the reach
// scale.
//
// SendBlogLinksPopup ("send_blog_links_popup"): clears the holder's links error after its first
// frame; the title, the text, the links field (up to 4 lines, with the too-short error while the
// holder says so, or the send failure) and the button. Send waits for QuestsCubit::sendBlogLinks:
// sent, the field goes and the popup shows "Links successfully sent!" with CONTINUE, which
// closes it; refused or failed, it stays as it is with the error under the field.

#include "presentation/screens/quests/quests_page.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <memory>

class ButtonMain;
class PopupHost;
class QuestsCubit;
class TextApp;
class TextEditingController;
class TextFieldApp;

class AboutZantoAwardInfoScreen : public QuestsPage {
public:
    // popups: where the send-links popup opens.
    AboutZantoAwardInfoScreen(std::shared_ptr<QuestsCubit> quests, std::shared_ptr<PopupHost> popups, QWidget* parent = nullptr);

    ButtonMain* sendLinksButton() const { return sendLinks_; }

private:
    std::shared_ptr<QuestsCubit> quests_;
    ButtonMain* sendLinks_;
};

class SendBlogLinksPopup : public QWidget {
public:
    explicit SendBlogLinksPopup(std::shared_ptr<QuestsCubit> quests, QWidget* parent = nullptr);

    [[nodiscard]] QCoro::Task<> send();
    bool isSent() const { return sent_; }
    TextFieldApp* field() const { return field_; }
    TextEditingController* controller() const { return controller_; }
    TextApp* title() const { return title_; }
    ButtonMain* button() const { return button_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();

    std::shared_ptr<QuestsCubit> quests_;
    TextEditingController* controller_;
    TextApp* title_;
    TextFieldApp* field_;
    ButtonMain* button_;
    bool sent_ = false;
    bool sendFailed_ = false;
    bool sending_ = false;
    bool cleared_ = false;
};
