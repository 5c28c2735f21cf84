#include "mainform.h"
#include "banner.h"
#include "due_board.h"
#include "picture_area.h"

#include "customers/instant_search.h"
#include "data/dm.h"
#include "data/session.h"
#include "listwin/report_error.h"
#include "listwin/when_shown.h"
#include "operators/enter.h"
#include "platform/services.h"
#include "platform/wait_cursor.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace app {

namespace {
const QString kNoPermission = QStringLiteral("对不起，您没有操作权限！");
}

TForm_main::TForm_main(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form_main"));
    setWindowTitle(QStringLiteral("Marvona"));
    data::setLoggedIn(false);
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);
    buildMenus();
    // The two commands the main window itself carries out.
    setCommand(CommandId::Exit, [](TForm_main *w) { w->close(); });
    setCommand(CommandId::SwitchOperator, [](TForm_main *w) { w->switchOperator(); });
    buildTopPanel();
    m_picture = new PictureArea(central);
    layout->addWidget(m_picture, 1);
    buildStatusBar();
    if (QFileInfo::exists(QStringLiteral("system.jpg")))
        m_picture->loadFile(QStringLiteral("system.jpg"));
    // Ctrl+F reaches the search box from any window of the program that is not modal.
    auto *find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::ApplicationShortcut);
    connect(find, &QShortcut::activated, this, [this] { m_search->focusSearch(); });
    setDueBoardShown(DueBoard::wanted());
    // Once the window is on screen; coming back from a modal window shows it no new time.
    listwin::whenShown(this, [this] {
        if (!m_started)
            QTimer::singleShot(0, this, &TForm_main::StartupSequence);
    });
}

TForm_main::~TForm_main() = default;

void TForm_main::buildMenus()
{
    QHash<QString, QMenu *> menus;
    for (const QString &caption : menuCaptions())
        menus.insert(caption, menuBar()->addMenu(caption));
    for (const CommandDef &def : commandTable()) {
        QAction *action = menus.value(def.menu)->addAction(def.caption);
        action->setVisible(def.visible);
        action->setObjectName(def.caption);
        const CommandId id = def.id;
        connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
        m_actions.insert(id, action);
    }
}

void TForm_main::buildTopPanel()
{
    auto *top = new QWidget(centralWidget());
    top->setObjectName(QStringLiteral("Panel1"));
    top->setFixedHeight(50);
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(2, 5, 2, 5);
    row->setSpacing(0);
    const QStyle::StandardPixmap glyphs[] = {QStyle::SP_FileDialogDetailedView, QStyle::SP_DirHomeIcon,
                                             QStyle::SP_MessageBoxWarning, QStyle::SP_DialogApplyButton,
                                             QStyle::SP_FileDialogInfoView, QStyle::SP_MessageBoxInformation,
                                             QStyle::SP_DialogCloseButton};
    int i = 0;
    for (const ToolButtonDef &def : toolButtons()) {
        auto *b = new QToolButton(top);
        b->setText(def.caption);
        b->setObjectName(def.caption);
        b->setToolTip(def.toolTip);
        b->setIcon(style()->standardIcon(glyphs[i++]));
        b->setIconSize(QSize(16, 16));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setFixedSize(65, 39);
        b->setCursor(Qt::PointingHandCursor);
        const CommandId command = def.command;
        connect(b, &QToolButton::clicked, this, [this, command] { runCommand(command); });
        row->addWidget(b);
        m_toolButtons << b;
    }
    m_banner = new Banner(top);
    row->addWidget(m_banner, 1);
    m_search = new customers::InstantSearchBox(centralWidget(), top);
    m_search->setEnabled(false);   // until an operator who may see the customers logs in
    row->addWidget(m_search);
    static_cast<QVBoxLayout *>(centralWidget()->layout())->addWidget(top);
}

void TForm_main::buildStatusBar()
{
    struct Panel {
        int width;
        Qt::Alignment align;
    };
    const Panel panels[] = {{120, Qt::AlignCenter}, {100, Qt::AlignCenter}, {280, Qt::AlignLeft | Qt::AlignVCenter},
                            {50, Qt::AlignCenter}};
    for (const Panel &p : panels) {
        auto *label = new QLabel(statusBar());
        label->setFixedWidth(p.width);
        label->setAlignment(p.align);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(label);
        m_panels << label;
    }
    m_panels[3]->setText(QStringLiteral("技术支持"));
    m_panels[3]->setToolTip(QStringLiteral("技术支持：请与软件供应商联系"));
}

QToolButton *TForm_main::toolButton(const QString &caption) const
{
    for (QToolButton *b : m_toolButtons)
        if (b->text() == caption)
            return b;
    return nullptr;
}

void TForm_main::setCommand(CommandId id, Command command)
{
    if (!m_actions.contains(id))
        qFatal("command \"%s\" has no menu item", qPrintable(commandDef(id).caption));
    m_commands.insert(id, std::move(command));
}

bool TForm_main::runCommand(CommandId id)
{
    const CommandDef &def = commandDef(id);
    if (!def.gate.isEmpty() && !data::CurrentOperator().can(def.gate)) {
        platform::warn(this, kNoPermission);
        return false;
    }
    if (const auto it = m_commands.constFind(id); it != m_commands.constEnd() && *it)
        (*it)(this);
    return true;
}

void TForm_main::endProgram()
{
    m_ended = true;
    close();
}

bool TForm_main::showLogin()
{
    operators::TForm_Enter login(this, [this] { endProgram(); });
    platform::ui().showModal(&login);
    return !m_ended;
}

// What the operator is told when the database cannot be opened.
static QString openFailureText(const data::Connection &connection)
{
    switch (connection.failure()) {
    case data::OpenFailure::InUse:
        return QStringLiteral("数据库正在被另一个运行中的本系统程序使用，不能同时打开。本程序将退出。");
    case data::OpenFailure::NewerSchema:
        return QStringLiteral("数据库由更新版本的本系统建立，本程序不能使用，请安装新版本。本程序将退出。");
    case data::OpenFailure::ServerRefused:
        return connection.lastError() + QStringLiteral("本程序将退出。");
    case data::OpenFailure::UpgradeFailed:
        return QStringLiteral("数据库升级失败，数据库文件保持原样，没有任何改动。本程序将退出。\n")
               + connection.lastError();
    default:
        return QStringLiteral("系统数据库没有连接，请与软件公司联系！");
    }
}

void TForm_main::StartupSequence()
{
    if (m_started)
        return;
    m_started = true;
    data::TDm1 *dm = data::Dm1();

    dm->ADO_system.close();
    // Opening may upgrade an older database: seconds on a large club's file.
    bool opened = false;
    {
        platform::WaitCursor wait;
        dm->ADO_system.setUpgradeProgress([](int, int) { QCoreApplication::processEvents(); });
        opened = dm->ADO_system.open();
        dm->ADO_system.setUpgradeProgress({});
    }
    if (!opened) {
        platform::ui().message(this, QApplication::applicationDisplayName(), openFailureText(dm->ADO_system),
                               platform::Icon::None);
        endProgram();
        return;
    }

    bool autoRemind = false, autoWeb = false;
    QString webPage;
    if (data::TDm1::load(dm->q_gsxx, {QStringLiteral("select * from 公司信息")})) {
        m_banner->setText(dm->q_gsxx.asString(QStringLiteral("动态文字")));
        setWindowTitle(dm->q_gsxx.asString(QStringLiteral("系统标题")));
        autoRemind = dm->q_gsxx.asBool(QStringLiteral("自动提醒"));
        autoWeb = dm->q_gsxx.asBool(QStringLiteral("自动进入网页"));
        webPage = dm->q_gsxx.asString(QStringLiteral("网页名称"));
        data::setAccountingDate(dm->q_gsxx.asDate(QStringLiteral("核算时间")));
    }
    dm->q_gsxx.close();

    m_panels[1]->setText(platform::ui().today().toString(QStringLiteral("yyyy-MM-dd")));

    if (!data::TDm1::load(dm->q_qxb, {QStringLiteral("select * from 权限表 order by 姓名")}))
        listwin::reportError(this, dm->q_qxb);
    const bool loggedIn = showLogin();
    dm->q_qxb.close();
    if (!loggedIn)
        return;

    data::setLoggedIn(true);
    showOperatorInStatusBar();
    operatorChanged();
    if (afterLogin)
        afterLogin(this);

    if (autoWeb)
        platform::ui().openWithShell(webPage);   // the result is ignored

    if (autoRemind && data::CurrentOperator().can(QStringLiteral("日常业务五")) && automaticReminder)
        automaticReminder(this);
    dm->q_tongyong.close();
}

void TForm_main::showOperatorInStatusBar()
{
    m_panels[0]->setText(QStringLiteral("操作员：") + data::CurrentOperator().OperatorName);
}

void TForm_main::operatorChanged()
{
    // The hits open the customer editor: the operator who may open the customer lists.
    m_search->setEnabled(data::LoggedIn() && data::CurrentOperator().can(commandDef(CommandId::MemberList).gate));
    if (!m_search->isEnabled())
        m_search->edit_search->clear();
    if (m_dueBoard)
        m_dueBoard->refresh();
}

void TForm_main::setDueBoardShown(bool shown)
{
    if (!shown) {
        delete m_dueBoard;
        m_dueBoard = nullptr;
        return;
    }
    if (m_dueBoard)
        return;
    m_dueBoard = new DueBoard(m_picture);
    m_dueBoard->move(12, 12);
    m_dueBoard->openItem = [this](const QString &item) {
        const QString gate = commandDef(CommandId::Reminders).gate;
        if (!gate.isEmpty() && !data::CurrentOperator().can(gate)) {
            platform::warn(this, kNoPermission);
            return;
        }
        if (openReminderItem)
            openReminderItem(this, item);
        m_dueBoard->refresh();
    };
    m_dueBoard->show();
    if (data::LoggedIn())
        m_dueBoard->refresh();
}

void TForm_main::switchOperator()
{
    data::TDm1 *dm = data::Dm1();
    if (!data::TDm1::load(dm->q_qxb, {QStringLiteral("select * from 权限表 order by 姓名")}))
        listwin::reportError(this, dm->q_qxb);
    showLogin();
    dm->q_qxb.close();
    showOperatorInStatusBar();
    operatorChanged();
    if (afterLogin && !m_ended)
        afterLogin(this);
}

void TForm_main::closeEvent(QCloseEvent *event)
{
    if (beforeEnd && data::LoggedIn())
        beforeEnd(this);
    if (data::TDm1 *dm = data::Dm1()) {
        dm->q_qxb.close();
        dm->ADO_system.close();
    }
    m_banner->timer()->stop();
    QMainWindow::closeEvent(event);
}

} // namespace app
