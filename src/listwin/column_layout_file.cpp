#include "column_layout_file.h"
#include "db_grid.h"
#include "platform/places.h"

#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <QWidget>

namespace listwin {
namespace ColumnLayoutFile {

namespace {

const QString kGrid = QStringLiteral("Grid");
const QString kColumns = QStringLiteral("Columns");

class Keeper : public QObject {
public:
    Keeper(QWidget *window, DbGrid *grid, const QString &path)
        : QObject(window)
        , m_grid(grid)
        , m_path(path)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (!m_grid || event->spontaneous())
            return false;
        if (event->type() == QEvent::Show && !m_shown) {
            m_shown = true;
            load(*m_grid, m_path);
        } else if (event->type() == QEvent::Hide && m_shown) {
            m_shown = false;
            save(*m_grid, m_path);
        }
        return false;
    }

private:
    QPointer<DbGrid> m_grid;
    QString m_path;
    bool m_shown = false;
};

} // namespace

namespace {
QString &folderOverride()
{
    static QString folder;
    return folder;
}
} // namespace

void setFolder(const QString &folder) { folderOverride() = folder; }

QString pathFor(const QString &name)
{
    if (!folderOverride().isEmpty())
        return folderOverride() + QLatin1Char('/') + name + QStringLiteral(".ini");
    return platform::dataFile(name + QStringLiteral(".ini"));
}

bool save(const DbGrid &grid, const QString &path)
{
    QSettings ini(path, QSettings::IniFormat);
    ini.clear();
    ini.setValue(kGrid + QStringLiteral("/Stretch"), grid.stretch());
    const QVector<int> order = grid.columnOrder();
    ini.beginWriteArray(kColumns, int(order.size()));
    for (int i = 0; i < order.size(); ++i) {
        const GridColumn &c = grid.column(order.at(i));
        ini.setArrayIndex(i);
        ini.setValue(QStringLiteral("Field"), c.field);
        ini.setValue(QStringLiteral("Caption"), c.caption);
        ini.setValue(QStringLiteral("FooterKind"), int(c.footerKind));
        ini.setValue(QStringLiteral("FooterValue"), c.footerText);
        ini.setValue(QStringLiteral("Visible"), c.visible);
        ini.setValue(QStringLiteral("Width"), c.width);
    }
    ini.endArray();
    ini.sync();
    return ini.status() == QSettings::NoError;
}

bool load(DbGrid &grid, const QString &path)
{
    if (!QFileInfo::exists(path))
        return false;
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return false;
    const int n = ini.beginReadArray(kColumns);
    int place = 0;
    for (int i = 0; i < n; ++i) {
        ini.setArrayIndex(i);
        const int logical = grid.columnOfField(ini.value(QStringLiteral("Field")).toString());
        if (logical < 0)
            continue;   // a column the window no longer has
        grid.setColumnCaption(logical, ini.value(QStringLiteral("Caption"), grid.column(logical).caption).toString());
        const int kind = ini.value(QStringLiteral("FooterKind"), int(grid.column(logical).footerKind)).toInt();
        if (kind >= int(FooterKind::None) && kind <= int(FooterKind::Sum))
            grid.setColumnFooter(logical, FooterKind(kind),
                                 ini.value(QStringLiteral("FooterValue"), grid.column(logical).footerText).toString());
        const int width = ini.value(QStringLiteral("Width"), grid.column(logical).width).toInt();
        if (width > 0)
            grid.setColumnWidth(logical, width);
        grid.setColumnVisible(logical, ini.value(QStringLiteral("Visible"), true).toBool());
        grid.moveColumn(logical, place++);
    }
    ini.endArray();
    grid.setStretch(ini.value(kGrid + QStringLiteral("/Stretch"), grid.stretch()).toBool());
    return true;
}

void keep(QWidget *window, DbGrid *grid, const QString &path) { new Keeper(window, grid, path); }

} // namespace ColumnLayoutFile
} // namespace listwin
