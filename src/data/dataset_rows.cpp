// Dataset::readRows: a whole keyset list in its order, a block of rows at a time.
#include "connection.h"
#include "dataset.h"
#include "statement.h"
#include "stored_value.h"

#include <QHash>


#include <vector>

namespace data {

namespace {
constexpr int kReadBlock = 1024;
}

QVariant StoredValue::toVariant() const
{
    switch (kind) {
    case Kind::Null: return QVariant();
    case Kind::Integer: return integer;
    case Kind::Real: return real;
    case Kind::Text: return QString::fromUtf8(bytes);
    case Kind::Blob: return bytes.toByteArray();
    }
    return QVariant();
}

bool Dataset::canReadRows() const
{
    return m_keyed && m_state == State::Browse && m_conn && m_conn->handle();
}

bool Dataset::readRows(const std::function<void(const StoredValue *row)> &each, QString *error) const
{
    auto failed = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!canReadRows())
        return failed(QStringLiteral("数据集没有打开"));
    // The export says why it stopped; the grid does not say it again.
    m_spell.restart();
    const ReadSpell::Quiet quiet(m_spell);
    auto readFailed = [&failed](const DbError &error) { return failed(error.operatorText()); };
    const int n = int(m_fields.size());
    QStringList cols;
    for (const Field &f : m_fields)
        cols << quoted(f.origin);
    const QString head = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 IN (")
                             .arg(cols.join(QLatin1Char(',')), quoted(m_keyField), quoted(m_table));
    auto blockSql = [&head](int count) {
        QString sql = head + QStringLiteral("?,").repeated(count);
        sql.chop(1);
        return sql + QLatin1Char(')');
    };

    const int total = int(m_keys.size());
    std::unique_ptr<Statement> full;
    std::vector<StoredValue> values;
    std::vector<std::pair<qsizetype, int>> texts;     // where each text lies in the block's arena
    QByteArray arena;
    QHash<qint64, int> slotOfKey;
    for (int from = 0; from < total; from += kReadBlock) {
        const int count = qMin(kReadBlock, total - from);
        std::unique_ptr<Statement> partial;
        Statement *st = nullptr;
        if (count == kReadBlock) {
            if (!full)
                full = std::make_unique<Statement>(m_conn->handle(), blockSql(count));
            else
                full->reset();
            st = full.get();
        } else {
            partial = std::make_unique<Statement>(m_conn->handle(), blockSql(count));
            st = partial.get();
        }
        if (!st->ok())
            return readFailed(st->dbError());
        slotOfKey.clear();
        for (int i = 0; i < count; ++i) {
            const qint64 key = m_keys.at(from + i);
            if (key < 0 && m_spell.failing())
                return readFailed(m_spell.lastFailure());
            st->bind(i + 1, key);
            slotOfKey.insert(key, i);
        }
        // A row deleted behind the dataset's back is written as an empty row (the grid marks
        // it as not readable), so the file keeps the list's rows in their places.
        values.assign(size_t(count) * n, StoredValue());
        texts.assign(size_t(count) * n, {0, 0});
        arena.resize(0);
        while (st->step()) {
            const auto slot = slotOfKey.constFind(st->int64(n));
            if (slot == slotOfKey.constEnd())
                continue;
            const size_t base = size_t(*slot) * n;
            for (int c = 0; c < n; ++c) {
                StoredValue &v = values[base + c];
                v = st->stored(c);
                if (v.kind == StoredValue::Kind::Text || v.kind == StoredValue::Kind::Blob) {
                    texts[base + c] = {arena.size(), int(v.bytes.size())};
                    arena.append(v.bytes.data(), v.bytes.size());
                }
            }
        }
        if (!st->ok())
            return readFailed(st->dbError());
        // The arena has stopped growing: point the texts into it.
        for (size_t i = 0; i < values.size(); ++i) {
            StoredValue &v = values[i];
            if (v.kind == StoredValue::Kind::Text || v.kind == StoredValue::Kind::Blob)
                v.bytes = QByteArrayView(arena.constData() + texts[i].first, texts[i].second);
        }
        for (int i = 0; i < count; ++i)
            each(values.data() + size_t(i) * n);
    }
    return true;
}

} // namespace data
