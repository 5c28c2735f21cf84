#pragma once
// The twenty statistics windows. Each is the statistics frame on its row of the settings
// table (stat_windows.cpp); a class of its own names it in tests and in the window list.

#include "stat_window.h"

#include <memory>

namespace stats {

class TForm_tj_level final : public stats::StatWindow {
    Q_OBJECT
public:
    explicit TForm_tj_level(QWidget *owner = nullptr);
};

class TForm_tj_zone final : public stats::StatWindow {
    Q_OBJECT
public:
    explicit TForm_tj_zone(QWidget *owner = nullptr);
};

class TForm_tj_fun final : public stats::StatWindow {
    Q_OBJECT
public:
    explicit TForm_tj_fun(QWidget *owner = nullptr);
};

class TForm_tj_car final : public stats::StatWindow {
    Q_OBJECT
public:
    explicit TForm_tj_car(QWidget *owner = nullptr);
};

class TForm_tj_car_level final : public stats::StatWindow {
    Q_OBJECT
public:
    explicit TForm_tj_car_level(QWidget *owner = nullptr);
};

class TForm_tj_company_chara final : public stats::StatWindow {
    Q_OBJECT
public:
    explicit TForm_tj_company_chara(QWidget *owner = nullptr);
};

class TForm_tj_hzdw final : public stats::StatWindow {
    Q_OBJECT
public:
    explicit TForm_tj_hzdw(QWidget *owner = nullptr);
};

class TForm_tj_bxgs final : public stats::StatWindow {
    Q_OBJECT
public:
    explicit TForm_tj_bxgs(QWidget *owner = nullptr);
};

class TForm_tj_staff final : public stats::StatWindow {
    Q_OBJECT
public:
    explicit TForm_tj_staff(QWidget *owner = nullptr);
};

class TForm_tj_chezuo final : public stats::StatWindow {
    Q_OBJECT
public:
    explicit TForm_tj_chezuo(QWidget *owner = nullptr);
};

class TForm_tj_dunwei final : public stats::StatWindow {
    Q_OBJECT
public:
    explicit TForm_tj_dunwei(QWidget *owner = nullptr);
};

class TForm_tj_sex final : public stats::StatWindow {
    Q_OBJECT
public:
    explicit TForm_tj_sex(QWidget *owner = nullptr);
};

class TForm_tj_time final : public stats::StatWindow {
    Q_OBJECT
public:
    explicit TForm_tj_time(QWidget *owner = nullptr);
};

class TForm_tj_serve final : public stats::StatWindow {
    Q_OBJECT
public:
    explicit TForm_tj_serve(QWidget *owner = nullptr);
};

class TForm_tj_serve_hy final : public stats::StatWindow {
    Q_OBJECT
public:
    explicit TForm_tj_serve_hy(QWidget *owner = nullptr);
};

class TForm_tj_accuse final : public stats::StatWindow {
    Q_OBJECT
public:
    explicit TForm_tj_accuse(QWidget *owner = nullptr);
};

class TForm_tj_accuse_hy final : public stats::StatWindow {
    Q_OBJECT
public:
    explicit TForm_tj_accuse_hy(QWidget *owner = nullptr);
};

class TForm_tj_serve_guest final : public stats::StatWindow {
    Q_OBJECT
public:
    explicit TForm_tj_serve_guest(QWidget *owner = nullptr);
};

class TForm_tj_serve_yf final : public stats::StatWindow {
    Q_OBJECT
public:
    explicit TForm_tj_serve_yf(QWidget *owner = nullptr);
};

class TForm_tj_accuse_yf final : public stats::StatWindow {
    Q_OBJECT
public:
    explicit TForm_tj_accuse_yf(QWidget *owner = nullptr);
};

// The window of a settings row; nullptr for an unknown name.
std::unique_ptr<StatWindow> createStatWindow(const QString &name, QWidget *owner);

// The opening command of a statistics window (the main window has tested 统计分析权):
// prepares the window's lists, empties 通用 and shows it empty, shows the window modally,
// frees it and closes q_tongyong.
void runStatWindow(QWidget *owner, const QString &name);

} // namespace stats
