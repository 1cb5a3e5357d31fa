#pragma once
// The lock that keeps two workstations from uploading one stay's fees at the same time lives
// in the database (the institution's list of stays being uploaded). This handle lets a user
// release it when an upload died holding it.
class TInptUploadFeeItemMutex final {
public:
    static constexpr int UnlockSql = 2383;

    TInptUploadFeeItemMutex(int institutionId, int visitId)
        : m_institutionId(institutionId), m_visitId(visitId) {}

    int InstitutionId() const { return m_institutionId; }
    int VisitId() const { return m_visitId; }

    /// Statement 2383 with the institution id and the visit id; database errors reach the
    /// caller.
    void Unlock();

private:
    int m_institutionId;
    int m_visitId;
};
