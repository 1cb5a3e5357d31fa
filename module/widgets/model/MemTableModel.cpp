/*
 * Adapts a MemTable to a flat Qt table model: records are rows and fields are columns. The model
 * registers as the table's observer, so the table's notifications become Qt insert, remove, change
 * and reset signals. Reads convert each value per role: display text, a typed edit value, a check
 * state for booleans, and alignment. setData converts the QVariant back, moves the table to the
 * row and runs Edit, SetValue and Post, sending any failure out through errorOccurred. The current
 * row follows the table's record number, which counts from 1.
 */
#include "model/MemTableModel.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace vx::widgets {

namespace {

QString ToQString(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

DateTime FromQDate(QDate date, QTime time = QTime(0, 0)) {
    return DateTime::FromParts(date.year(), date.month(), date.day(), time.hour(), time.minute(),
                               time.second(), time.msec());
}

QDate ToQDate(DateTime value) {
    return QDate(value.Year(), value.Month(), value.Day());
}

QTime ToQTime(DateTime value) {
    return QTime(value.Hour(), value.Minute(), value.Second(), value.Millisecond());
}

} // namespace

MemTableModel::MemTableModel(QObject* parent) : QAbstractTableModel(parent) {}

MemTableModel::MemTableModel(MemTable* table, QObject* parent) : QAbstractTableModel(parent) {
    setTable(table);
}

MemTableModel::~MemTableModel() {
    if (m_table)
        m_table->RemoveObserver(this);
}

void MemTableModel::setTable(MemTable* table) {
    // Setting the same table again would reset the views and add the observer twice.
    if (table == m_table)
        return;
    // The observer is swapped inside the reset, so views never pair the old table's rows with the
    // new counts.
    beginResetModel();
    if (m_table)
        m_table->RemoveObserver(this);
    m_table = table;
    if (m_table)
        m_table->AddObserver(this);
    endResetModel();
    emit currentRowChanged(currentRow());
}

int MemTableModel::currentRow() const {
    // The result is -1 while the table is inserting; otherwise record 1 is row 0.
    if (!Shows() || m_table->State() == TableState::Insert)
        return -1;
    return m_table->RecNo() - 1;
}

int MemTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !Shows() ? 0 : m_table->RecordCount();
}

int MemTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !Shows() ? 0 : m_table->FieldCount();
}

QVariant MemTableModel::editValue(FieldType type, const Variant& value) {
    if (value.IsNull())
        return {};
    switch (StorageKindOf(type)) {
    case StorageKind::Text:
        return ToQString(value.AsText());
    case StorageKind::Int32:
        return value.AsInt();
    case StorageKind::Int64:
        return qlonglong(value.AsInt64());
    case StorageKind::Double:
        return value.AsDouble();
    case StorageKind::Currency:
        // Currency goes out as its exact text, not as a double.
        return ToQString(value.AsCurrency().ToString()); // exact
    case StorageKind::Bool:
        return value.AsBool();
    case StorageKind::DateTime: {
        const DateTime moment = value.AsDateTime();
        // Date and Time fields give QDate and QTime; other date-time fields give a QDateTime.
        if (type == FieldType::Date)
            return ToQDate(moment);
        if (type == FieldType::Time)
            return ToQTime(moment);
        return QDateTime(ToQDate(moment), ToQTime(moment));
    }
    case StorageKind::Bytes: {
        const Bytes bytes = value.AsBytes();
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    }
    case StorageKind::Any:
        break;
    }
    // The Any kind falls back to the value's text.
    return ToQString(value.AsText());
}

Variant MemTableModel::fromQVariant(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toInt();
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Unsigned and 64-bit integers are read through toLongLong into a 64-bit value.
        return std::int64_t(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QDate:
        return FromQDate(value.toDate());
    case QMetaType::QTime:
        // A bare time is stored on the date 1899-12-30 with that time of day.
        return FromQDate(QDate(1899, 12, 30), value.toTime());
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        return FromQDate(moment.date(), moment.time());
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return Bytes(bytes.begin(), bytes.end());
    }
    default:
        break;
    }
    // Every other type is stored as its UTF-8 string.
    const QByteArray text = value.toString().toUtf8();
    return std::string(text.constData(), std::size_t(text.size()));
}

QVariant MemTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !Shows() || index.row() >= rowCount() ||
        index.column() >= columnCount())
        return {};
    const FieldDef& def = m_table->Def(index.column());
    const bool isBool = def.type == FieldType::Boolean;
    switch (role) {
    case Qt::DisplayRole: {
        // Booleans show no text; their cell shows a check box through CheckStateRole.
        if (isBool)
            return {};
        const Variant& value = m_table->ValueAt(index.row(), index.column());
        return value.IsNull() ? QVariant() : QVariant(ToQString(FieldValueText(def.type, value)));
    }
    case Qt::EditRole:
        return editValue(def.type, m_table->ValueAt(index.row(), index.column()));
    case Qt::CheckStateRole:
        if (!isBool)
            return {};
        return m_table->ValueAt(index.row(), index.column()).AsBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        // Numeric fields are right-aligned and others left-aligned, both centred vertically.
        return int((IsNumericField(def.type) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant MemTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || section < 0)
        return {};
    // Row headers number rows from 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    if (!Shows() || section >= m_table->FieldCount())
        return {};
    return ToQString(m_table->Def(section).DisplayName());
}

Qt::ItemFlags MemTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || !Shows())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    const FieldDef& def = m_table->Def(index.column());
    // A read-only model, or a read-only field the table does not allow writing, gives cells that
    // are selectable but neither editable nor checkable.
    if (m_readOnly || (def.readOnly && !m_table->WriteReadOnlyFields()))
        return result;
    if (def.type == FieldType::Boolean)
        return result | Qt::ItemIsUserCheckable;
    return result | Qt::ItemIsEditable;
}

bool MemTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !Shows() ||
        !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const bool isBool = m_table->Def(index.column()).type == FieldType::Boolean;
    // Boolean cells accept CheckStateRole or EditRole; all others accept only EditRole.
    if (isBool ? role != Qt::CheckStateRole && role != Qt::EditRole : role != Qt::EditRole)
        return false;
    Variant converted = fromQVariant(value);
    // Only Qt::Checked becomes true; any other check state is written as false.
    if (isBool && role == Qt::CheckStateRole)
        converted = Variant(value.toInt() == Qt::Checked);
    return WriteValue(index.row(), index.column(), converted);
}

bool MemTableModel::MoveTableTo(int row) {
    try {
        // SetRecNo runs only when the row differs or the table is inserting; a failed move is
        // reported and stops the write.
        if (m_table->RecNo() != row + 1 || m_table->State() == TableState::Insert)
            m_table->SetRecNo(row + 1);
        return true;
    } catch (const std::exception& error) {
        Report(error);
        return false;
    }
}

bool MemTableModel::WriteValue(int row, int column, const Variant& value) {
    if (!MoveTableTo(row))
        return false;
    // Only an edit this call starts is cancelled on failure.
    const bool startedEdit = m_table->State() == TableState::Browse;
    try {
        m_table->Edit();
        m_table->Fields(column).SetValue(value);
        m_table->Post();
        return true;
    } catch (const std::exception& error) {
        // Leave the table as it was; an edit begun by code stays for the code to finish.
        if (startedEdit && m_table->State() == TableState::Edit)
            m_table->Cancel();
        Report(error);
        return false;
    }
}

void MemTableModel::Report(const std::exception& error) {
    emit errorOccurred(QString::fromUtf8(error.what()));
}

void MemTableModel::setCurrentRow(int row) {
    // Rows out of range, and the row already current, are ignored.
    if (!Shows() || row < 0 || row >= rowCount() || row == currentRow())
        return;
    MoveTableTo(row);
}

// --- the table's notifications ---

void MemTableModel::RowsAboutToBeInserted(int first, int count) {
    // The table gives a first row and a count; Qt wants the last row: first 5 with count 3 covers
    // rows 5 to 7.
    beginInsertRows(QModelIndex(), first, first + count - 1);
}

void MemTableModel::RowsInserted(int, int) {
    endInsertRows();
}

void MemTableModel::RowsAboutToBeRemoved(int first, int count) {
    beginRemoveRows(QModelIndex(), first, first + count - 1);
}

void MemTableModel::RowsRemoved(int, int) {
    endRemoveRows();
}

void MemTableModel::RowChanged(int row, int column) {
    const int last = columnCount() - 1;
    if (row < 0 || row >= rowCount() || last < 0)
        return;
    // A negative column means the whole row changed, so the range spans column 0 to the last.
    emit dataChanged(index(row, column < 0 ? 0 : column), index(row, column < 0 ? last : column));
}

void MemTableModel::AboutToReset() {
    // Nested notifications are counted, so two nested begin/end pairs make one Qt reset.
    if (m_resetDepth++ == 0)
        beginResetModel();
}

void MemTableModel::Reset() {
    // A Reset with no reset open is ignored.
    if (m_resetDepth > 0 && --m_resetDepth == 0)
        endResetModel();
}

void MemTableModel::CurrentRowChanged(int row) {
    emit currentRowChanged(row);
}

void MemTableModel::TableDestroyed() {
    // A reset already open is reused. The depth is cleared so the reset ends now, and the null
    // table keeps the destructor from calling RemoveObserver.
    if (m_resetDepth == 0)
        beginResetModel();
    m_table = nullptr;
    m_resetDepth = 0;
    endResetModel();
}

} // namespace vx::widgets
