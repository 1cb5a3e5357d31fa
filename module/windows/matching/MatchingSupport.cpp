/*
 * Reads an institution's yes-or-no matching parameters, and turns a match's review state (IAM06)
 * into its history text and into the colour of its centre item cell.
 */
#include "windows/matching/MatchingSupport.h"

#include "windows/WindowPorts.h"

namespace vx::matching {

bool ParamIsYes(windows::InsuranceCentre& centre, int institution, const char* name) {
    TIAJ1Reader* params = centre.Params(institution);
    // A null reader, which is what a driver without parameters gives, answers false. A missing
    // value reads as "否", so only an explicit "是" gives true.
    return params && params->GetValueDef(ParamSection, name, "否") == "是";
}

std::string StateText(int state) {
    switch (state) {
    case 0:
        return "已对码未上传";
    case 1:
        return "待审核";
    case 2:
        return "审核通过";
    case 3:
        return "审核未通过";
    case 4:
        return "已删除";
    default:
        return {};
    }
}

StateColour ColourOfState(int state) {
    switch (state) {
    case 1:
        return {false, 255, 255, 0};
    case 2:
        return {false, 0, 128, 0};
    case 3:
        return {false, 255, 0, 0};
    // States 0 and 4, and any unknown value, keep the system window colour.
    default:
        return {};
    }
}

} // namespace vx::matching
