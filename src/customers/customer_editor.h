#pragma once
// The one shape of the two customer editors: every box of the customer table bound to the
// current row of q_hyzlb, in four groups under a title, with the photo box, the pickers,
// the two Enter chains, adding, saving with the customer checks, cancelling, moving through
// the rows, the search and the archive print. The member and non-member editors differ only
// in texts, three boxes and their checks (CustomerKind).
//
// The enabled state of the buttons follows the moments of the window (activation, after
// 增加, after a save or 取消); while 查询 is disabled (adding, or opened for viewing one
// customer) activation leaves the buttons as they are, so an opener's settings hold.

#include "customer_kind.h"

#include <QDialog>
#include <QHash>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace data {
class Dataset;
}

namespace listwin {
class RecordEditor;
}

namespace customers {
class PhotoBox;
struct EditorField;
}

namespace customers {

class CustomerEditorWindow : public QDialog {
    Q_OBJECT
public:
    ~CustomerEditorWindow() override;

    customers::CustomerKind kind() const { return m_kind; }
    data::Dataset &record() const { return *m_record; }
    listwin::RecordEditor *editor() const { return m_editor; }

    // The box bound to a field (性别: the group holding the two radio buttons).
    QWidget *box(const QString &field) const { return m_boxes.value(field); }
    // The pick button inside a picker field's box.
    QAction *pickAction(const QString &field) const { return m_pickActions.value(field); }
    // The form's pop-up command that empties a field.
    QAction *clearAction(const QString &field) const { return m_clearActions.value(field); }

    // Fills the item list of 准驾车型 from its lookup table.
    void fillLicenceClasses();
    // Shows the photo of the current row (one chosen for it and not yet saved, else its
    // file); a missing or unreadable file empties the box.
    void showPhoto();

    QLabel *Panel_title;
    QLabel *Label_sx;                 // "失效", red, while 停用 is ticked
    QGroupBox *GroupBox_sex;          // "性别"
    QRadioButton *RadioButton1;       // "男"
    QRadioButton *RadioButton2;       // "女"
    customers::PhotoBox *Image1;
    QPushButton *bitbtn_add;          // "增加 (&A)"
    QPushButton *bitbtn_save;         // "存盘 (&S)"
    QPushButton *bitbtn_cancel;       // "取消 (&C)"
    QPushButton *bitbtn_close;        // "返回 (&R)"
    QPushButton *bitbtn_first;
    QPushButton *bitbtn_prior;
    QPushButton *bitbtn_next;
    QPushButton *bitbtn_last;
    QPushButton *SpeedButton10;       // "查询"
    QPushButton *SpeedButton1;        // "打印档案"
    QPushButton *SpeedButton3;        // "设计档案"
    QPushButton *SpeedButton2;        // "查看"
    QAction *N_fullScreen;            // photo pop-up "全屏显示"
    QAction *N_choosePhoto;           // photo pop-up "选择照片…"
    QAction *N_removePhoto;           // photo pop-up "删除照片"

    void FormActivate();
    void bitbtn_addClick();
    void bitbtn_saveClick();
    void bitbtn_cancelClick();
    void bitbtn_closeClick();
    void bitbtn_firstClick();
    void bitbtn_priorClick();
    void bitbtn_nextClick();
    void bitbtn_lastClick();
    void SpeedButton10Click();
    void SpeedButton1Click();
    void SpeedButton3Click();
    void SpeedButton2Click();
    void N_fullScreenClick();
    void N_choosePhotoClick();
    void N_removePhotoClick();
    void pickClick(const QString &field);
    void clearClick(const QString &field);

protected:
    CustomerEditorWindow(customers::CustomerKind kind, QWidget *owner);
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *makeBox(const customers::EditorField &f);
    void buildForm();
    void buildButtons();
    void setUpEnter();
    bool saveCheck();
    void afterSave();
    void setArrows(bool firstPrior, bool nextLast);
    bool leaveRow();
    bool moved();
    bool hasChanges() const;
    bool discardTyping();
    void dropChanges();
    bool setKindOfNewRow();
    QString photoName() const;
    bool photoRowReady(QString *path);
    // The photo file of a stored row under the name the table holds; empty, with the reason
    // told, when there is none to work on.
    QString storedPhotoPath(qint64 key);
    // Puts a chosen photo in place once its row is written; false, with the reason, when it
    // could not.
    bool placeChosenPhoto();
    void sexFromBox();
    bool hasEditRight() const;

    customers::CustomerKind m_kind;
    data::Dataset *m_record;
    listwin::RecordEditor *m_editor;
    QHash<QString, QWidget *> m_boxes;
    QHash<QString, QLabel *> m_labels;
    QHash<QString, QAction *> m_pickActions;
    QHash<QString, QAction *> m_clearActions;
    QLineEdit *m_sexValue = nullptr;   // the bound text behind the two radio buttons
    QString m_chosenPhoto;             // a picture chosen for the row m_chosenFor, not yet in place
    qint64 m_chosenFor = -1;
};

} // namespace customers
