#pragma once
// "投诉内容设置": the complaint subjects, with its column layout kept in accuse.ini. As a
// picker it stays open and every "选中" hands the chosen 投诉内容 to the opener's target
// (added to 投诉内容 of the complaint being edited).

#include "simple_list_window.h"

namespace refdata {

class TForm_accuse : public SimpleListWindow {
    Q_OBJECT
public:
    explicit TForm_accuse(QWidget *owner = nullptr);
};

} // namespace refdata
