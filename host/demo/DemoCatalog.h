#pragma once
// The fixed content of the demo hospital: dictionaries, departments, diseases, the charge
// catalogue and the name parts patients and staff are made of. Codes and prices are made up
// but shaped like a real hospital's (ICD-10 style disease codes, approval numbers, units).
#include <span>
#include <string_view>

namespace vx::host::demo {

struct CodeName {
    std::string_view code;
    std::string_view name;
};

struct Department {
    std::string_view code;
    std::string_view name;
    std::string_view initials; ///< pinyin initials
    int kind;                  ///< 1 clinic, 2 ward, 3 medical technology, 4 administration
};

struct Disease {
    std::string_view icd;
    std::string_view name;
    std::string_view english;
    std::string_view initials;
};

/// One catalogue entry. Drugs carry their generic name, maker, form and approval number;
/// `insuranceClass` is the payment category (1 甲类, 2 乙类, 3 丙类).
struct ChargeItem {
    std::string_view kind; ///< BDN01: 1 western drug ... 8 registration, 9 bed and nursing
    std::string_view name;
    std::string_view initials;
    std::string_view standard;
    std::string_view unit;
    double price;
    std::string_view receiptClass; ///< ABF01
    int insuranceClass;
    std::string_view maker;
    std::string_view form;
};

/// A name part with its pinyin initial(s).
struct NamePart {
    std::string_view text;
    std::string_view initials;
};

std::span<const CodeName> ReceiptClasses();
std::span<const CodeName> PaymentClasses();
std::span<const CodeName> ItemKinds();
std::span<const Department> Departments();
std::span<const Disease> Diseases();
std::span<const ChargeItem> ChargeItems();
/// The charge item id (BBY01, its place in ChargeItems() from 1) of a base item by name; 1 when
/// there is none of that name.
int ChargeItemNamed(std::string_view name);
std::span<const NamePart> Surnames();
std::span<const NamePart> GivenNameParts();
std::span<const std::string_view> Addresses();
std::span<const std::string_view> StaffTitles();

} // namespace vx::host::demo
