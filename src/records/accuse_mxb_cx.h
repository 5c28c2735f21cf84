#pragma once
// "查询" of the complaint records: any combination of number, plate, card, name, settled or
// not, a range of complaint days, handler (exact), subject and the person complained about;
// the result replaces the complaint list, settled complaints included.

#include "record_search_window.h"

namespace records {

class TForm_accuse_mxb_cx : public records::RecordSearchWindow {
    Q_OBJECT
public:
    // Searches replace the statement of the given list query.
    TForm_accuse_mxb_cx(data::Dataset &list, QWidget *owner = nullptr);

    // Fills the drop-downs (the customer lists are read as they are shown).
    void fillLists();

    // The window's own criteria besides the shared ones.
    QLineEdit *Edit_tsdh = nullptr;
    QComboBox *ComboBox_clwb = nullptr;
    QComboBox *ComboBox_tsnr = nullptr;
    QComboBox *ComboBox_btsr = nullptr;

    records::ComplaintSearchCriteria criteria() const;

protected:
    records::RecordSearch build() const override;
    QStringList sql(const data::ConditionBuilder &condition) const override;
};

} // namespace records
