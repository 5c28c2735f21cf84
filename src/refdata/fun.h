#pragma once
// "兴趣爱好设置": the hobbies. As a picker it stays open and every "选中" adds the chosen
// 兴趣爱好 to a list: mode "hyzlb" to 个人兴趣爱好 of the customer being edited, mode
// "hyzlb_cx" to the hobby box of the customer search.

#include "simple_list_window.h"

#include <functional>

class QLineEdit;

namespace refdata {

// A text held by another window, read and written through these two.
struct TextTarget {
    std::function<QString()> text;
    std::function<void(const QString &)> setText;
    bool isSet() const { return text && setText; }
    // The text of a line box (nothing happens once the box is gone).
    static TextTarget of(QLineEdit *box);
};

} // namespace refdata

class TForm_fun : public SimpleListWindow {
    Q_OBJECT
public:
    explicit TForm_fun(QWidget *owner = nullptr);

    // The hobby box of the customer search, for mode "hyzlb_cx".
    void setSearchHobbies(const refdata::TextTarget &target) { m_searchHobbies = target; }

protected:
    void pick() override;

private:
    refdata::TextTarget m_searchHobbies;
};
