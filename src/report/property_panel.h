#pragma once
// The property panel of the designer: what the selected item shows (text with its fields,
// picture file or photo), its font, alignment, wrapping, frame, rule width, position and
// size; with nothing selected, the page: paper size, margins and how the band repeats.
// Every edit is one step of the undo history (typing into one box is one step).

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace report {

class DesignerDocument;
struct Item;
struct ReportTemplate;

class PropertyPanel : public QWidget {
    Q_OBJECT
public:
    PropertyPanel(DesignerDocument *doc, const QString &templateFolder, QWidget *parent = nullptr);

    // Fills the boxes from the document (after undo, a drag, another selection).
    void refresh();
    // Chooses a picture file for the selected picture item through the file dialog.
    void buttonBrowseClick();

private:
    QDoubleSpinBox *mmBox(const QString &name, double min, double max);
    void editItem(const QString &what, quint64 key, const std::function<void(Item &)> &edit);
    void editPage(const QString &what, quint64 key, const std::function<void(ReportTemplate &)> &edit);

    DesignerDocument *m_doc;
    QString m_templateFolder;
    bool m_filling = false;

    QGroupBox *m_itemGroup;
    QLabel *m_kind;
    QLineEdit *m_text;
    QFontComboBox *m_family;
    QDoubleSpinBox *m_size;
    QCheckBox *m_bold, *m_italic, *m_wrap;
    QComboBox *m_align, *m_valign;
    QCheckBox *m_frameLeft, *m_frameTop, *m_frameRight, *m_frameBottom;
    QDoubleSpinBox *m_frameWidth, *m_lineWidth;
    QComboBox *m_source;
    QLineEdit *m_file;
    QPushButton *m_browse;
    QCheckBox *m_keepAspect;
    QDoubleSpinBox *m_x, *m_y, *m_w, *m_h;
    QList<QWidget *> m_textOnly, m_frameOnly, m_ruleOnly, m_pictureOnly;

    QGroupBox *m_pageGroup;
    QDoubleSpinBox *m_pageWidth, *m_pageHeight, *m_left, *m_top, *m_right, *m_bottom, *m_bandHeight;
    QComboBox *m_repeat;
};

} // namespace report
