#pragma once
// The insurance module as a driver reaches it through the host, for driver tests.
#include "commands/InsuranceCommands.h"
#include "hostapi/ExtensionObject.h"

#include <pugixml.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace vx::test {

/// The insurance module as the driver reaches it through the host: answers the parameters
/// command with the institution's parameters.
class ParameterSource final : public hostapi::ExtensionObject<> {
public:
    ParameterSource() : ExtensionObject("Vx.Insurance", 1.0, {S_OK, "parameter source failure"}) {
        SetLastError("您指定的医保接口ID在系统保险机构列表中不存在！");
    }

    std::string failures;    ///< the value of 演示接口/失败命令
    std::string lostAnswers; ///< the value of 演示接口/应答丢失
    int answer = 1;
    std::vector<int> asked;

    HRESULT Execute(int code, int param, std::string& text, int& result) override {
        asked.push_back(param);
        result = code == core::CodeOf(core::InsuranceCommand::InterfaceParams)
                     ? answer
                     : hostapi::ExecResult::NothingToDo;
        pugi::xml_document doc;
        pugi::xml_node row = doc.append_child("Root").append_child("IAJ1").append_child("Ie");
        row.append_attribute("RecordID") = 1;
        row.append_attribute("IAA01") = param;
        row.append_attribute("IAJ03") = "演示接口";
        row.append_attribute("IAJ04") = "失败命令";
        row.append_attribute("IAJ05") = failures.c_str();
        pugi::xml_node lost = row.parent().append_child("Ie");
        lost.append_attribute("RecordID") = 2;
        lost.append_attribute("IAA01") = param;
        lost.append_attribute("IAJ03") = "演示接口";
        lost.append_attribute("IAJ04") = "应答丢失";
        lost.append_attribute("IAJ05") = lostAnswers.c_str();
        std::ostringstream out;
        doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
        text = out.str();
        return S_OK;
    }
};

} // namespace vx::test
