#pragma once
// Opening the code tree editor: the configurations of the coded lookup tables and the one
// opening sequence every caller follows.

#include <QString>
#include <QVector>

class QWidget;

namespace refdata {

struct CodeTreeConfig {
    QString tableName;
    QString codeField;
    QString nameField;
    QString codeFormat = QStringLiteral("3");
    QString rootCaption;
};

// One command of the main window that maintains a lookup table.
struct CodeTreeMenuEntry {
    QString menuItem;           // object name of the menu item, e.g. "N12"
    QString caption;            // its text, e.g. "服务项目设置"
    CodeTreeConfig config;
};

// The twelve maintenance commands, in the order of the main window's command table, which
// tests 基本资料权 before it opens the editor in maintenance mode.
const QVector<CodeTreeMenuEntry> &codeTreeMenuEntries();

// The configuration a picker uses for a lookup table: the maintenance configuration for the
// twelve tables, and 厂牌型号 besides. Empty tableName when the table is not a coded one.
CodeTreeConfig codeTreeConfig(const QString &tableName);

struct CodeTreeChoice {
    QString code;
    QString name;
    bool chosen() const { return !code.isEmpty(); }
};

// Creates the editor owned by owner, configures and loads it, shows it modally and frees it.
// In maintenance mode nothing is ever chosen; a picker returns the chosen leaf, if any.
CodeTreeChoice openCodeTree(QWidget *owner, const CodeTreeConfig &config, bool maintenance);

} // namespace refdata
