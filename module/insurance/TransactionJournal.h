#pragma once
// The journal of money requests (settlements and refunds, outpatient and inpatient): an entry
// is written and committed before the request goes to the driver, and closed with the answer.
// An entry that a crash, a time-out or an answer other than 0…3 leaves open is uncertain: the
// centre may hold money the hospital's books do not show. JournalResolver settles those.
//
// Every money request carries its entry's request id in a row of /Root/TransInfo, so a centre
// that keeps it can later say what became of the request. A caller that saves something of its
// own after the answer asks to close the entry itself (AskToCloseWithOwnSave) and does so in the
// transaction of that save (CompleteAnswered); otherwise the recorded answer closes it.
#include "data/DataPort.h"
#include "values/Currency.h"
#include "values/DateTime.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vx {

/// What the centre answered about a money request.
struct CentreAmounts {
    std::string serial; ///< the centre's serial (IAS12)
    Currency total, fund, account, cash;
};

/// One row of the journal (IBJ1).
struct JournalEntry {
    enum State { Sent = 0, Answered = 1, Completed = 2, NotDone = 3, Reversed = 4 };

    int id = 0;
    int institution = 0;
    std::string requestId;
    int command = 0;
    int visit = 0;        ///< the visit or stay (VAA07)
    int registration = 0; ///< its insured visit record (IAR01), 0 when the request named none
    int state = Sent;
    std::optional<Currency> requested; ///< the amount the request asked for, when it named one
    std::string refundedSerial;        ///< a refund's settlement serial, else the centre's
    std::optional<CentreAmounts> answered;
    DateTime sentAt;
    std::optional<int> result; ///< the driver's result, once there was one
    std::string clerk;

    bool Uncertain() const { return state == Sent || state == Answered; }
};

/// The state's name as the clerk reads it.
std::string JournalStateText(int state);
/// The money command's name: "门诊结算", "门诊退费", "住院结算", "住院退费".
std::string MoneyCommandText(int command);

class TransactionJournal {
public:
    static constexpr int SqlOpen = 13501, SqlRecordAnswer = 13502, SqlCompleteAnswered = 13503,
                         SqlUncertain = 13504, SqlUncertainOfVisit = 13505, SqlLog = 13506,
                         SqlCompleteVisit = 13507, SqlLogOf = 13508, SqlEntry = 13509;

    explicit TransactionJournal(data::DataPort& data) : m_data(data) {}

    /// Records the request in `xml` about to go to the driver as command `command` and adds its
    /// request id to the document. A text that is not a document is recorded as far as known
    /// and left as it is. Throws VxError when the entry cannot be written: then nothing may be
    /// sent.
    JournalEntry Open(int command, int institution, std::string& xml, const std::string& clerk);
    /// The driver's answer to the entry's request: result 1 stores the centre's serial and
    /// amounts and completes the entry (answered only, when `callerCloses`); 0, 2 and 3 close it
    /// as not done; any other result leaves it uncertain with the result noted.
    void RecordAnswer(JournalEntry& entry, int result, const std::string& answer,
                      bool callerCloses);
    /// The caller's own save after an answer is done: completes the answered entry. Belongs in
    /// the transaction of that save.
    void CompleteAnswered(const std::string& requestId);
    /// Closes an entry with a final state, the centre's amounts when known, and one log step,
    /// all in one transaction with `alsoDo` (the local completion, may be empty).
    void Close(const JournalEntry& entry, int state, const std::optional<CentreAmounts>& amounts,
               const std::string& action, const std::string& outcome, const std::string& clerk,
               const std::function<void()>& alsoDo = {});
    /// Marks an outpatient charge's insured visit record settled (a completion of 100407).
    void CompleteVisitRecord(int registration);
    /// One step of an entry's resolution, kept for good.
    void Log(int entryId, const std::string& action, const std::string& outcome,
             const std::string& clerk);

    /// Uncertain entries of `institution` (0: of every institution), oldest first.
    std::vector<JournalEntry> Uncertain(int institution);
    /// Request ids of the uncertain entries of the visit (outpatient commands) or the stay
    /// (inpatient commands) that `command` is about.
    std::vector<std::string> UncertainOfVisit(int institution, int visit, int command);
    /// Throws VxError while the visit or stay (0: none known) has uncertain entries: a second
    /// settlement or refund could double what the centre may already have done.
    void RefuseWhileUncertain(int institution, int visit, int command);
    std::optional<JournalEntry> Entry(int id);

    /// The visit or stay a money request is about; 0 when it names none.
    static int VisitOf(const std::string& xml);
    /// /Root/TransInfo's RequestId, empty when the document has none.
    static std::string RequestIdOf(const std::string& xml);
    /// Sets /Root/TransInfo's RequestId (an answer that lost it gets it back).
    static void StampRequestId(std::string& xml, const std::string& requestId);
    /// Marks the request as closed by the caller's own save.
    static void AskToCloseWithOwnSave(std::string& xml);
    static bool CallerCloses(const std::string& xml);
    /// The first /Root/PayInfo row's serial and amounts, when the answer has one.
    static std::optional<CentreAmounts> AmountsOf(const std::string& answer);
    /// 32 hexadecimal digits, new for every call.
    static std::string NewRequestId();

private:
    data::DataPort& m_data;
};

} // namespace vx
