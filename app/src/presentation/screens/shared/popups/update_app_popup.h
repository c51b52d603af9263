#pragma once
// The update popup, following the window's update holder: the error view while isError, else
// the loading view while isLoadingUpdateFile (the spinner with the percentage), else the prompt.
// Open it not dismissible (a click outside or Escape does not close it): only its own buttons
// close it, and it closes itself when a download or hand-over ends without an error.
//
//   prompt   "UPDATE" ("update_app_confirm") runs initUpdate; "LATER" ("update_app_cancel")
//            closes the popup and marks it answered.
//   error    "Go to website" ("update_app_error_to_site") marks it answered, clears the error,
//            opens the website and closes; "CANCEL" ("update_app_error_close") closes and clears
//            the error.

#include <QList>
#include <QWidget>

#include <memory>

class CircularProgressLoader;
class UpdateAppCubit;
struct UpdateAppState;

class UpdateAppPopup : public QWidget {
public:
    explicit UpdateAppPopup(std::shared_ptr<UpdateAppCubit> cubit, QWidget* parent = nullptr);

    enum class View { prompt, loading, error };
    View view() const;
    static View viewFor(const UpdateAppState& state);

private:
    void render(const UpdateAppState& state);

    std::shared_ptr<UpdateAppCubit> cubit_;
    QList<QWidget*> views_; // by View
    View view_ = View::prompt;
    CircularProgressLoader* loader_ = nullptr;
};
