#pragma once
// The code tree editor: maintains a coded lookup table (rows of a hierarchical code and a
// name) as a tree under one root node, and serves as a picker of one leaf of it.
//
// The opener sets the configuration, calls LoadTree and shows the window modally; a picker
// then reads SelectedCode and SelectedName (both empty unless a leaf was chosen).
// Maintenance mode is an explicit setting of the opener (the main window opens the editor
// in maintenance mode, every other window as a picker): choosing a leaf does nothing there.
//
// Table and field names come only from the configuration set by code; every value is bound.
// Each command writes its change directly with one statement.

#include <QDialog>
#include <QString>

#include <memory>

class QAction;
class QKeyEvent;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Ui {
class TfrmTreeEditBase;
}

namespace refdata {

class TfrmTreeEditBase : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTreeEditBase(QWidget *owner = nullptr);
    ~TfrmTreeEditBase() override;

    // --- configuration, set before LoadTree ---
    QString TableName;
    QString CodeField;
    QString NameField;
    QString CodeFormat;          // one digit per level: the characters the level adds
    QString RootCaption;         // window caption and root node text

    // --- results ---
    QString SelectedCode;
    QString SelectedName;
    // The entry dialog's result: the name typed after "保存", empty otherwise.
    QString EnteredName;

    void setMaintenanceMode(bool on) { m_maintenance = on; }
    bool maintenanceMode() const { return m_maintenance; }

    // Reads the table in code order and rebuilds the tree; rows with invalid codes, and rows
    // whose parent code is not in the table, are left out.
    void LoadTree();
    // Code for a new child of the node; empty when none can be given (the reason is shown).
    QString NewChildCode(QTreeWidgetItem *node);

    // The code a node stands for; the root's is empty.
    static QString nodeCode(const QTreeWidgetItem *node);
    QTreeWidgetItem *rootNode() const;

    QTreeWidget *tvType;
    QPushButton *btnAddNew;
    QPushButton *btnEdit;
    QPushButton *btnDel;
    QPushButton *btnOK;
    QPushButton *btnClose;
    QAction *N1;                 // "全部展开"
    QAction *N3;                 // "全部合拢"

public slots:
    void acNewExecute();
    void acEditExecute();
    void acDelExecute();
    void btnOKClick();
    void tvTypeDblClick();
    void btnCloseClick();
    void N1Click();
    void N3Click();
    void FormActivate();

public:
    // Enter on the tree chooses the selected leaf; true when the key was taken.
    bool tvTypeKeyDown(QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectNode();
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &name, const QString &code);
    // Row key and name of the first row holding the code; false when there is none.
    bool findRow(const QString &code, qint64 *key, QString *name);
    bool write(const QString &sql, const QVariantList &values);
    QString table() const;
    QString codeColumn() const;
    QString nameColumn() const;
    QString keyColumn() const;

    std::unique_ptr<Ui::TfrmTreeEditBase> ui;
    bool m_maintenance = false;
};

} // namespace refdata
