#pragma once
// Asks for one date or a period of two dates (dates only). A box may be left empty (the clerk
// clears it); OK refuses an empty box, naming its label.
#include "frame/forms/TDForm.h"

#include <optional>
#include <string>

class QLabel;
class QLineEdit;

namespace vx {

class DateTime;

class TfrmInputDate : public TDForm {
    Q_OBJECT
public:
    explicit TfrmInputDate(QWidget* parent = nullptr);
    ~TfrmInputDate() override;

    /// The title and the boxes' labels; an empty second label shows one box only.
    void Setup(const std::string& title, const std::string& label1, const std::string& label2);
    /// The dates the boxes show (the time of day is not shown); nullopt empties a box.
    void SetDates(const std::optional<DateTime>& start, const std::optional<DateTime>& end);
    /// The dates as the boxes hold them now, at midnight; nullopt for an empty or impossible
    /// one.
    std::optional<DateTime> StartDate() const;
    std::optional<DateTime> EndDate() const;
    bool TwoDates() const { return m_twoDates; }

    QLineEdit* StartEdit() const { return m_edits[0]; }
    QLineEdit* EndEdit() const { return m_edits[1]; }

    /// Runs the dialog; on OK `start` and `end` take the dates (at midnight) and it answers
    /// true; Cancel changes neither.
    static bool Ask(QWidget* parent, const std::string& title, const std::string& label1,
                    const std::string& label2, DateTime& start, DateTime& end);

protected:
    bool ValidateOK() override;

private:
    QWidget* MakeDateBox(QLineEdit*& edit);

    QLabel* m_labels[2] = {};
    QLineEdit* m_edits[2] = {};
    QWidget* m_boxes[2] = {};
    bool m_twoDates = true;
};

} // namespace vx
