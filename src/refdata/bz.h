#pragma once
// The memo window "备忘录": one long text field of the opener's current row in a large box.
// What is typed goes straight into the field of the row being edited, which the opener's
// own save stores or its cancel discards. While the row is not being edited the box is
// read-only.

#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace data {
class Dataset;
}

namespace Ui {
class TForm_bz;
}

namespace refdata {

class TForm_bz : public QDialog {
    Q_OBJECT
public:
    explicit TForm_bz(QWidget *owner = nullptr);
    ~TForm_bz() override;

    void bind(data::Dataset *dataset, const QString &field = QStringLiteral("备注"));
    QString field() const { return m_field; }

    QLabel *Label1;               // "内容："
    QPushButton *bitbtn_return;   // "返回"
    QPlainTextEdit *DBMemo1;

    void bitbtn_returnClick();

private:
    void DBMemo1Change();

    std::unique_ptr<Ui::TForm_bz> ui;
    QPointer<data::Dataset> m_dataset;
    QString m_field;
    bool m_loading = false;
};

// Creates the memo window over a field of the opener's row, shows it modally and frees it.
void openMemo(QWidget *owner, data::Dataset &dataset, const QString &field = QStringLiteral("备注"));

} // namespace refdata
