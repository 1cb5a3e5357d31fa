/*
 * Lists the diagnosis columns of an inpatient stay. The record has no node path or setters of its
 * own, so it is filled and written through its base dataset.
 */
#include "records/TInptDiagnose.h"

#include "records/RecordFields.h"

using vx::FieldType;
using vx::core::FieldSpec;

namespace {

// Thirty-six fields, added in this order. Text fields carry their size in characters; integer,
// currency, date and boolean fields get none, since AddFields passes a size only to sized text.
constexpr FieldSpec kFields[] = {
    {"BAK01", FieldType::Integer},     {"BAK02", FieldType::String, 32},
    {"BAK05", FieldType::String, 128}, {"BAF01", FieldType::String, 4},
    {"VAO11", FieldType::Integer},     {"VAO06", FieldType::Integer},
    {"ABX01", FieldType::String, 4},   {"VAO24", FieldType::Integer},
    {"VAO25", FieldType::Integer},     {"ACF01", FieldType::Integer},
    {"VAO10", FieldType::Integer},     {"VAO15", FieldType::String, 128},
    {"VAO01", FieldType::Integer},     {"VAO19", FieldType::DateTime},
    {"VAO26", FieldType::String, 128}, {"IAD01", FieldType::Integer},
    {"IAD03", FieldType::String, 32},  {"IAD04", FieldType::String, 64},
    {"ABBRP", FieldType::String, 10},  {"ABBRW", FieldType::String, 10},
    {"IAD07", FieldType::String, 128}, {"BAK02B", FieldType::String, 32},
    {"IAD09", FieldType::String, 4},   {"ENABL", FieldType::Integer},
    {"IAD11", FieldType::Currency},    {"ABW01", FieldType::String, 1},
    {"IAD13", FieldType::DateTime},    {"IAD14", FieldType::DateTime},
    {"IAD15", FieldType::String, 128}, {"IAD16", FieldType::String, 128},
    {"IAD17", FieldType::String, 128}, {"IAD18", FieldType::String, 128},
    {"IAD19", FieldType::Integer},     {"IS_CAM", FieldType::Boolean},
    {"BAK24", FieldType::String, 32},  {"BAK26", FieldType::String, 128},
};

} // namespace

void TInptDiagnose::CreateFields() {
    // Only adds the fields and does not open the table; the owning registration keeps its copy
    // inactive.
    vx::core::AddFields(Table(), kFields);
}
