/*
 * Turns a DbError into text for the operator. summary picks a fixed Chinese sentence by kind.
 * operatorText puts that sentence first, then the detail tagged with the server's SQLSTATE or
 * SQLite's result code. own builds an error with no engine code, for the program's own refusals.
 */
#include "db_error.h"


namespace data {

DbError DbError::own(Kind kind, const QString &detail)
{
    DbError e;
    e.kind = kind;
    e.detail = detail;
    return e;
}

QString DbError::summary() const
{
    switch (kind) {
    case Kind::None: return {};
    case Kind::Busy: return QStringLiteral("数据库正被其他程序占用，请稍后再试。");
    case Kind::DiskFull: return QStringLiteral("磁盘空间已满，数据没有保存。");
    case Kind::ReadOnly: return QStringLiteral("数据库文件是只读的，不能保存修改。");
    case Kind::Constraint: return QStringLiteral("数据不符合数据库的要求，没有保存。");
    case Kind::NoCurrentRow: return QStringLiteral("没有当前记录。");
    case Kind::NotConnected: return QStringLiteral("数据库没有连接。");
    case Kind::Refused: return QStringLiteral("输入的数据不能保存。");
    case Kind::Conflict: return QStringLiteral("该记录已被其他操作员修改或删除，没有保存。");
    // Other, and any kind not listed, falls through to the general "operation failed" sentence
    // below.
    case Kind::Other: break;
    }
    return QStringLiteral("数据库操作失败。");
}

QString DbError::operatorText() const
{
    if (!isError())
        return {};
    QString text = summary();
    QString technical = detail;
    // A non-empty SQLSTATE takes the tag; the SQLite code is shown only when there is none. A code
    // of 0 adds no tag.
    if (!state.isEmpty())
        technical += QStringLiteral(" (PostgreSQL %1)").arg(state);
    else if (code != 0)
        technical += QStringLiteral(" (SQLite %1)").arg(code);
    // With blank detail and no tag, only the sentence is returned; e.g. own(Kind::NoCurrentRow,
    // "") gives "没有当前记录。".
    if (!technical.trimmed().isEmpty())
        text += QStringLiteral("\n\n") + technical.trimmed();
    return text;
}

} // namespace data
