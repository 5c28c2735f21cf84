#pragma once
// The statistics window frame: a list window over 通用 (q_tongyong) with "删除", "打印"
// (gated by 统计分析打印权), "返回", the disabled "导出" and "图表"; above the grid the
// criteria panel with "统计" and the busy indicator, beside it the chart of the same rows.
// What a window counts, asks for and shows comes from its StatWindowConfig.

#include "stat_request.h"

#include "listwin/list_window.h"

#include <QTimer>

class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QProgressBar;
class QStackedWidget;
class QRadioButton;
class QSpinBox;

namespace listwin {
class DateBox;
class EnterOrder;
}

namespace stats {

class ChartPane;

class StatWindow : public listwin::ListWindow {
    Q_OBJECT
public:
    StatWindow(const StatWindowConfig &config, QWidget *owner);

    const StatWindowConfig &stat() const { return m_stat; }

    // What the opening command prepares before the window is shown: the content list of
    // the monthly counts, today's date in the pickers of the service and complaint counts.
    void prepare();

    // "统计": checks the criteria, counts off the window's thread while the busy indicator
    // runs, and shows the result. Does nothing while a count runs.
    void bitbtn_tjClick();
    bool isCounting() const { return m_counting; }
    // "图表": shows or hides the chart.
    void bitbtn_chartClick();
    ChartPane *chartPane() const { return m_chart; }

    // --- the criteria panel (null where the window's panel lacks the control) ---
    listwin::DateBox *joinFrom() const { return m_joinFrom; }
    listwin::DateBox *joinTo() const { return m_joinTo; }
    listwin::DateBox *issueFrom() const { return m_issueFrom; }
    listwin::DateBox *issueTo() const { return m_issueTo; }
    QRadioButton *scopeButton(Scope scope) const;
    QSpinBox *ageStep() const { return m_ageStep; }
    QDateEdit *dateFrom() const { return m_dateFrom; }
    QDateEdit *dateTo() const { return m_dateTo; }
    QComboBox *yearList() const { return m_year; }
    QComboBox *contentList() const { return m_content; }
    QPushButton *countButton() const { return m_count; }
    QProgressBar *busyIndicator() const { return m_busy; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildPanel();
    void addMemberCriteria(QHBoxLayout *row);
    void addDayCriteria(QHBoxLayout *row);
    void addYearCriteria(QHBoxLayout *row);
    bool readRequest(StatRequest *request);
    bool readRange(listwin::DateBox *from, listwin::DateBox *to, const QString &name, DateRange *range);
    void setBusy(bool busy);
    void refreshChart();

    StatWindowConfig m_stat;
    listwin::EnterOrder *m_enter;
    listwin::DateBox *m_joinFrom = nullptr;
    listwin::DateBox *m_joinTo = nullptr;
    listwin::DateBox *m_issueFrom = nullptr;
    listwin::DateBox *m_issueTo = nullptr;
    QRadioButton *m_scope[3] = {nullptr, nullptr, nullptr};
    QSpinBox *m_ageStep = nullptr;
    QDateEdit *m_dateFrom = nullptr;
    QDateEdit *m_dateTo = nullptr;
    QComboBox *m_year = nullptr;
    QComboBox *m_content = nullptr;
    QPushButton *m_count = nullptr;
    QProgressBar *m_busy = nullptr;
    QStackedWidget *m_countSlot = nullptr;   // the button, or the busy indicator in its place
    bool m_refocusCount = false;
    ChartPane *m_chart = nullptr;
    QTimer m_chartTimer;
    bool m_counting = false;
};

// The rows of a result the chart draws at most; a longer result is drawn from its first rows.
inline constexpr int kChartRows = 60;

} // namespace stats
