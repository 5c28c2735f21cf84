#include "field_binder.h"
#include "date_box.h"

#include "data/dataset.h"
#include "data/sql_values.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimeEdit>

namespace listwin {

namespace {
const QString kDay = QStringLiteral("yyyy-MM-dd");
const QString kTime = QStringLiteral("HH:mm:ss");

QWidget *memoViewport(QWidget *box)
{
    if (auto *p = qobject_cast<QPlainTextEdit *>(box))
        return p->viewport();
    if (auto *t = qobject_cast<QTextEdit *>(box))
        return t->viewport();
    return nullptr;
}
}

FieldBinder::FieldBinder(data::Dataset *dataset, QObject *parent)
    : QObject(parent)
    , m_dataset(dataset)
{
    if (!dataset)
        return;   // boxes only: nothing to show or store
    connect(dataset, &data::Dataset::currentChanged, this, [this] { load(); });
    connect(dataset, &data::Dataset::closed, this, [this] { load(); });
    connect(dataset, &data::Dataset::fieldChanged, this, [this](const QString &field) {
        if (!m_storing)
            load(field);
    });
}

void FieldBinder::bind(QWidget *box, const QString &field)
{
    m_bindings.append({box, field, {}, {}});
    if (box->accessibleName().isEmpty())
        box->setAccessibleName(field);
    if (QWidget *vp = memoViewport(box))
        vp->installEventFilter(this);
    show(m_bindings.last());
    setReadOnly(m_readOnly);
}

QWidget *FieldBinder::boxOf(const QString &field) const
{
    for (const Binding &b : m_bindings)
        if (b.field.compare(field, Qt::CaseInsensitive) == 0)
            return b.box;
    return nullptr;
}

QString FieldBinder::fieldOf(const QWidget *box) const
{
    for (const Binding &b : m_bindings)
        if (b.box == box)
            return b.field;
    return {};
}

QList<QWidget *> FieldBinder::boxes() const
{
    QList<QWidget *> out;
    for (const Binding &b : m_bindings)
        if (b.box)
            out << b.box;
    return out;
}

bool FieldBinder::isDateField(const QString &field) const
{
    const int i = m_dataset ? m_dataset->fieldIndex(field) : -1;
    if (i < 0)
        return false;
    const auto &f = m_dataset->fields().at(i);
    return f.typed && (f.type == data::FieldType::Date || f.type == data::FieldType::DateTime);
}

QString FieldBinder::shownText(const Binding &b) const
{
    QWidget *box = b.box;
    if (auto *e = qobject_cast<QLineEdit *>(box))
        return e->text();
    if (auto *p = qobject_cast<QPlainTextEdit *>(box))
        return p->toPlainText();
    if (auto *t = qobject_cast<QTextEdit *>(box))
        return t->toPlainText();
    if (auto *c = qobject_cast<QCheckBox *>(box))
        return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto *c = qobject_cast<QComboBox *>(box))
        return c->currentText();
    if (auto *t = qobject_cast<QTimeEdit *>(box))
        return t->time().toString(kTime);
    return {};
}

QString FieldBinder::valueText(const Binding &b) const
{
    if (!m_dataset || !m_dataset->isActive() || m_dataset->recNo() < 0 || !m_dataset->hasField(b.field))
        return qobject_cast<QCheckBox *>(b.box) ? QStringLiteral("0") : QString();
    if (qobject_cast<QCheckBox *>(b.box))
        return m_dataset->asBool(b.field) ? QStringLiteral("1") : QStringLiteral("0");
    if (qobject_cast<QTimeEdit *>(b.box)) {
        const QDateTime t = m_dataset->asDateTime(b.field);
        return t.isValid() ? t.time().toString(kTime) : QString();
    }
    if (isDateField(b.field) && qobject_cast<QLineEdit *>(b.box)) {
        const QDate d = m_dataset->asDate(b.field);
        return d.isValid() ? d.toString(kDay) : QString();
    }
    return m_dataset->asString(b.field);
}

void FieldBinder::show(Binding &b)
{
    if (!b.box)
        return;
    const QString text = valueText(b);
    put(b, text);
    b.loaded = shownText(b);
    b.loadedValue = text;
}

void FieldBinder::put(const Binding &b, const QString &text)
{
    QWidget *box = b.box;
    if (auto *e = qobject_cast<QLineEdit *>(box)) {
        e->setText(text);
        e->setCursorPosition(0);
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(box)) {
        p->setPlainText(text);
    } else if (auto *t = qobject_cast<QTextEdit *>(box)) {
        t->setPlainText(text);
    } else if (auto *c = qobject_cast<QCheckBox *>(box)) {
        c->setChecked(text == QLatin1String("1"));
    } else if (auto *t = qobject_cast<QTimeEdit *>(box)) {
        // A row without the date and time shows midnight; the time is taken only with a date.
        t->setTime(text.isEmpty() ? QTime(0, 0) : QTime::fromString(text, kTime));
    } else if (auto *c = qobject_cast<QComboBox *>(box)) {
        if (c->isEditable())
            c->setCurrentText(text);
        else
            c->setCurrentIndex(c->findText(text));
    }
}

void FieldBinder::load()
{
    for (Binding &b : m_bindings)
        show(b);
}

void FieldBinder::load(const QString &field)
{
    for (Binding &b : m_bindings)
        if (b.field.compare(field, Qt::CaseInsensitive) == 0)
            show(b);
}

QString FieldBinder::text(const QWidget *box) const
{
    for (const Binding &b : m_bindings)
        if (b.box == box)
            return shownText(b);
    return {};
}

QString FieldBinder::text(const QString &field) const
{
    for (const Binding &b : m_bindings)
        if (b.field.compare(field, Qt::CaseInsensitive) == 0)
            return shownText(b);
    return {};
}

QVariant FieldBinder::boxValue(const Binding &b, bool *ok) const
{
    *ok = true;
    if (auto *c = qobject_cast<QCheckBox *>(b.box))
        return c->isChecked();
    const QString text = shownText(b);
    const int i = m_dataset->fieldIndex(b.field);
    const auto &f = m_dataset->fields().at(i);
    if (!f.typed)
        return text;
    switch (f.type) {
    case data::FieldType::Date:
    case data::FieldType::DateTime: {
        if (text.trimmed().isEmpty())
            return {};
        const QDate d = parseDateText(text);
        *ok = d.isValid();
        return d;
    }
    case data::FieldType::Currency: {
        if (text.trimmed().isEmpty())
            return {};
        const auto money = data::currencyFromText(text.trimmed());
        *ok = money.has_value();
        return money ? QVariant::fromValue(data::Money::fromTenThousandths(*money)) : QVariant();
    }
    case data::FieldType::Number: {
        if (text.trimmed().isEmpty())
            return {};
        const double v = text.trimmed().toDouble(ok);
        return v;
    }
    case data::FieldType::Integer: {
        if (text.trimmed().isEmpty())
            return {};
        const qint64 v = text.trimmed().toLongLong(ok);
        return v;
    }
    case data::FieldType::YesNo:
        return text == QLatin1String("1");
    default:
        return text;
    }
}

bool FieldBinder::store()
{
    m_invalid = nullptr;
    if (!m_dataset || !m_dataset->isEditing())
        return false;
    QVector<QPair<QString, QVariant>> changes;
    const auto changeOf = [&changes](const QString &field) -> QVariant * {
        for (auto &c : changes)
            if (c.first.compare(field, Qt::CaseInsensitive) == 0)
                return &c.second;
        return nullptr;
    };
    for (const Binding &b : m_bindings) {
        if (!b.box || !m_dataset->hasField(b.field) || qobject_cast<QTimeEdit *>(b.box) || m_unstored.contains(b.box))
            continue;
        const QString shown = shownText(b);
        const QString value = valueText(b);
        if (shown == value || (shown == b.loaded && value == b.loadedValue))
            continue;
        bool ok = true;
        QVariant v = boxValue(b, &ok);
        if (!ok) {
            m_invalid = b.box;
            return false;
        }
        // A new date in a date box keeps the time of day the row had.
        const auto &f = m_dataset->fields().at(m_dataset->fieldIndex(b.field));
        if (f.typed && f.type == data::FieldType::DateTime && v.typeId() == QMetaType::QDate) {
            const QDateTime had = m_dataset->asDateTime(b.field);
            v = QDateTime(v.toDate(), had.isValid() ? had.time() : QTime(0, 0));
        }
        changes.append({b.field, v});
    }
    // A date-time field shown in a date box and a time box: the date comes from the date box
    // and the time of day from the time box. A time without a date is no value.
    for (const Binding &b : m_bindings) {
        auto *timeBox = qobject_cast<QTimeEdit *>(b.box);
        if (!timeBox || !m_dataset->hasField(b.field))
            continue;
        QVariant *change = changeOf(b.field);
        QDate day;
        if (change)
            day = change->typeId() == QMetaType::QDateTime ? change->toDateTime().date() : change->toDate();
        else if (shownText(b) != b.loaded)
            day = m_dataset->asDate(b.field);
        if (!day.isValid())
            continue;
        const QDateTime when(day, timeBox->time());
        if (change)
            *change = when;
        else
            changes.append({b.field, when});
    }
    // A value the field refuses (text that is no number or date of it) stops the store at
    // its box; the row keeps what was taken so far, and the save that asked is refused.
    m_storing = true;
    for (const auto &c : changes) {
        if (!m_dataset->setValue(c.first, c.second)) {
            m_invalid = boxOf(c.first);
            break;
        }
    }
    m_storing = false;
    return !m_invalid;
}

bool FieldBinder::keepTyping(const std::function<bool()> &change)
{
    QVector<QPair<QPointer<QWidget>, QString>> typed;
    for (const Binding &b : m_bindings)
        if (b.box && shownText(b) != b.loaded)
            typed.append({b.box, shownText(b)});
    const bool done = change();
    load();
    // Put back as typing: each box still counts as changed against what the row now holds.
    for (const auto &[box, text] : typed)
        for (const Binding &b : m_bindings)
            if (box && b.box == box)
                put(b, text);
    return done;
}

QList<QWidget *> FieldBinder::changedBoxes() const
{
    QList<QWidget *> out;
    for (const Binding &b : m_bindings)
        if (b.box && shownText(b) != b.loaded)
            out << b.box;
    return out;
}

void FieldBinder::keepUnstored(QWidget *box) { m_unstored << box; }

void FieldBinder::keepReadOnly(QWidget *box)
{
    m_fixed << box;
    setReadOnly(m_readOnly);
}

void FieldBinder::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    for (const Binding &b : m_bindings) {
        QWidget *box = b.box;
        if (m_fixed.contains(box)) {
            if (auto *e = qobject_cast<QLineEdit *>(box))
                e->setReadOnly(true);
            continue;
        }
        if (auto *e = qobject_cast<QLineEdit *>(box))
            e->setReadOnly(readOnly);
        else if (auto *p = qobject_cast<QPlainTextEdit *>(box))
            p->setReadOnly(readOnly);
        else if (auto *t = qobject_cast<QTextEdit *>(box))
            t->setReadOnly(readOnly);
        else if (box)
            box->setEnabled(!readOnly);
    }
}

bool FieldBinder::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (const Binding &b : m_bindings) {
            if (b.box && memoViewport(b.box) == watched) {
                bool editable = false;
                if (auto *p = qobject_cast<QPlainTextEdit *>(b.box))
                    editable = !p->isReadOnly();
                else if (auto *t = qobject_cast<QTextEdit *>(b.box))
                    editable = !t->isReadOnly();
                emit memoDoubleClicked(b.field, b.box, editable);
                break;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace listwin
