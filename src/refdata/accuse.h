#pragma once
// "投诉内容设置": the complaint subjects, with its column layout kept in accuse.ini. As a
// picker of the complaint records (mode "accuse_mxb") it stays open and every "选中" adds
// the chosen 投诉内容 to the complaint being edited.

#include "simple_list_window.h"

class TForm_accuse : public SimpleListWindow {
    Q_OBJECT
public:
    explicit TForm_accuse(QWidget *owner = nullptr);

protected:
    void pick() override;
};
