#pragma once
// Identifiers of the host interfaces declared later by the services that use them; kept in one
// place so that host and module answer to exactly these values.
namespace vx::hostapi::guids {
inline constexpr const char* IVXPrivileges = "{2CDE972C-AFC0-4B54-83B0-C92FBD2BAA3E}";
inline constexpr const char* IVXExpression = "{10914506-1B44-428D-A8AF-B1440F4A350A}";
inline constexpr const char* IVXField = "{34C7742C-81E3-46CA-953C-B2D55B547CFC}";
inline constexpr const char* IVXDataPicker = "{5CA7547A-F538-4AF4-9D29-8291DA4905CD}";
inline constexpr const char* IVXPrint = "{8E516F06-7594-4967-8ED8-C2975725E80E}";
inline constexpr const char* IVXPrint2 = "{B4517C83-C7D7-44D8-A579-A12870C47BD9}";
inline constexpr const char* TVXXMLDocument = "{73D00ED2-2DA1-40F0-BC40-08759AF7F311}";
inline constexpr const char* TVXXMLNode = "{91FA695A-0905-4CA9-A05C-B7E617E8D37D}";
inline constexpr const char* TVXXMLNodeList = "{B0F65523-70E4-4135-B3CD-18CB27DF3D20}";
inline constexpr const char* IVXGridConfig = "{1A5F66F0-45F5-4AE3-8273-BC65CFEB4E9E}";
inline constexpr const char* IVXFindDialog = "{F351A13D-FE96-4470-96E3-803A03DF6E61}";
} // namespace vx::hostapi::guids
