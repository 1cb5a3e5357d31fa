// `resolve`: the journal's uncertain money requests, listed or settled with their centres by
// the module (its own commands 100020 and 100021), as the charge-record window does it.
#include "app/HostApplication.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "ui/ModalDismisser.h"

#include <pugixml.hpp>

#include <charconv>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace vx::host {

namespace {

// The module's own command codes: the first lists uncertain money requests, the second settles
// them. RunResolveCommand picks one by the --list flag and passes the other arguments the same way
// to both.
constexpr int UncertainListCode = 100020, ResolveCode = 100021;

/// The attributes printed, in order: name in the answer, JSON key.
constexpr std::pair<const char*, const char*> Columns[] = {
    {"SentAt", "sentAt"},   {"CommandName", "command"}, {"IAA01", "institution"},
    {"VAA07", "visit"},     {"RequestId", "requestId"}, {"Requested", "requested"},
    {"StateName", "state"}, {"IAS12", "serial"},        {"Total", "total"},
    {"Action", "action"},   {"Outcome", "outcome"},     {"Resolved", "resolved"}};

// Without --institution this gives 0, which Execute still receives as the institution argument.
// from_chars must use up the whole text, and the result must not be negative: "12" gives 12, while
// "12a", "-3" or an empty value throw std::invalid_argument before the module loads.
int InstitutionOf(const CommandLine& line) {
    const std::optional<std::string> text = line.Option("--institution");
    if (!text)
        return 0;
    int value = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (ec != std::errc() || end != text->data() + text->size() || value < 0)
        throw std::invalid_argument("--institution 不是有效的保险机构ID: " + *text);
    return value;
}

/// <Root><Reverse><Ie RequestId=".."/>…</Reverse></Root> of every "--reverse ID".
std::string ReverseRequest(const CommandLine& line) {
    pugi::xml_document document;
    pugi::xml_node section = document.append_child("Root").append_child("Reverse");
    // Each "--reverse" takes the argument after it, which is why the loop stops one short of the
    // end. A trailing "--reverse" with no ID is ignored, and a repeated ID gives a repeated Ie
    // element. Example: args {"--reverse","7","--reverse","9"} give two Ie children, with
    // RequestId 7 and 9.
    for (std::size_t i = 0; i + 1 < line.args.size(); ++i)
        if (line.args[i] == "--reverse")
            section.append_child("Ie").append_attribute("RequestId") = line.args[i + 1].c_str();
    std::ostringstream text;
    // With raw format and no declaration the request is a single line of XML. With no --reverse at
    // all it is a Root holding an empty Reverse element.
    document.save(text, "", pugi::format_raw | pugi::format_no_declaration);
    return text.str();
}

// JSON gives every row all twelve Columns keys in table order. A missing attribute reads as ""
// because as_string defaults to empty, so every value is a JSON string. The text form shows only
// six fields, and adds the outcome only when it is non-empty.
void PrintRows(const pugi::xml_node& journal, bool json) {
    if (json) {
        std::cout << "{\"entries\":[";
        bool firstRow = true;
        for (const pugi::xml_node row : journal.children("Ie")) {
            std::cout << (firstRow ? "" : ",") << "{";
            firstRow = false;
            bool firstField = true;
            for (const auto& [name, key] : Columns) {
                std::cout << (firstField ? "" : ",") << JsonString(key) << ":"
                          << JsonString(row.attribute(name).as_string());
                firstField = false;
            }
            std::cout << "}";
        }
        std::cout << "]}" << std::endl;
        return;
    }
    int count = 0;
    for (const pugi::xml_node row : journal.children("Ie")) {
        ++count;
        std::cout << row.attribute("SentAt").as_string() << "  "
                  << row.attribute("CommandName").as_string()
                  << "  就诊ID=" << row.attribute("VAA07").as_string()
                  << "  请求号=" << row.attribute("RequestId").as_string() << "  "
                  << row.attribute("StateName").as_string();
        if (const std::string outcome = row.attribute("Outcome").as_string(); !outcome.empty())
            std::cout << "  " << outcome;
        std::cout << "\n";
    }
    // An empty journal prints this notice only in text mode; JSON prints an empty entries array
    // instead. This includes an answer with no Root or Journal, since child() of a missing node
    // yields an empty node.
    if (count == 0)
        std::cout << "没有未确认的医保交易" << std::endl;
}

} // namespace

int RunResolveCommand(HostApplication& host, const CommandLine& line) {
    const bool listOnly = line.Flag("--list");
    const int institution = InstitutionOf(line);
    // Listing sends an empty text and settling sends the reverse request; after Execute the same
    // string is parsed as the module's answer, so this buffer carries both the request and the
    // reply.
    std::string text = listOnly ? std::string() : ReverseRequest(line);
    ComPtr<hostapi::IVXExtention> module = host.LoadModule();
    VxBool16 initialized = 0;
    // An uninitialized module is reported with its last error and exits NotInitialized before any
    // command is sent.
    module->Initialized(initialized);
    std::string error;
    if (!initialized) {
        module->LastError(error);
        std::cerr << "模块未初始化: " << error << std::endl;
        return ExecExit::NotInitialized;
    }
    int result = hostapi::ExecResult::NotHandled;
    HRESULT hr = S_OK;
    {
        // The dismisser, built with a handler that does nothing, is scoped to the Execute call
        // alone, and the block ends it before any answer is parsed or printed.
        ModalDismisser dismisser([](QWidget&) {});
        hr = module->Execute(listOnly ? UncertainListCode : ResolveCode, institution, text, result);
    }
    // Two things count as failure: a failed HRESULT, and any result other than Done. Because
    // result starts as NotHandled, a call that leaves it untouched also fails.
    if (Failed(hr) || result != hostapi::ExecResult::Done) {
        module->LastError(error);
        std::cerr << "处理未确认交易失败: " << error << std::endl;
        return ExecExit::Failed;
    }
    pugi::xml_document answer;
    // The parse result is not checked. Text that does not parse leaves an empty document, the
    // journal lookup yields an empty node, and the output then reports no rows.
    answer.load_string(text.c_str());
    const pugi::xml_node journal = answer.child("Root").child("Journal");
    PrintRows(journal, line.Flag("--json"));
    // Settling: what the centres could not answer for stays uncertain, and the exit says so.
    if (!listOnly)
        for (const pugi::xml_node row : journal.children("Ie"))
            if (std::string(row.attribute("Resolved").as_string()) != "1")
                return 1;
    // Listing always exits 0 here. Settling exits 0 only when every row has Resolved equal to "1".
    // Rows are all printed first, and the first row with any other value or no attribute returns
    // 1.
    return 0;
}

} // namespace vx::host
