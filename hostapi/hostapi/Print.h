#pragma once
// The host's report printing service, reached as the extension "Vx.Print": a factory
// (IVXServiceFactory) that hands out the print object. Contract as in Interfaces.h; failures
// leave their reason in LastError.
//
// Call order: Initialize, then any number of Command ("SetVars <name=value lines>",
// ".EnabledPrint 0|1", ".CheckUser") and Print or Design calls.
#include "hostapi/Guids.h"
#include "hostapi/Interfaces.h"

#include <string>

namespace vx::hostapi {

class IVXPrint : public IVXInterface {
public:
    virtual HRESULT GetPrinterName(std::string& name) = 0;       // pos 6
    virtual HRESULT SetPrinterName(const std::string& name) = 0; // pos 7
    /// The file the last print wrote.
    virtual HRESULT GetOutputFile(std::string& path) = 0;           // pos 8
    virtual HRESULT SetOutputFolder(const std::string& folder) = 0; // pos 9
    virtual HRESULT GetVariables(std::string& lines) = 0;           // pos 10
    virtual HRESULT SetData(const std::string& dataLines) = 0;      // pos 11
    /// Prints `report`; `printed` -1 when it was printed.
    virtual HRESULT Print(const std::string& report, VxBool16 prompt,
                          VxBool16& printed) = 0;                                  // pos 12
    virtual HRESULT Preview(const std::string& report) = 0;                        // pos 13
    virtual HRESULT ReportExists(const std::string& report, VxBool16& exists) = 0; // pos 14
    virtual HRESULT SetCopies(int copies) = 0;                                     // pos 15
    virtual HRESULT GetCopies(int& copies) = 0;                                    // pos 16
    virtual HRESULT Design(const std::string& report, const std::string& variables,
                           const std::string& data) = 0; // pos 17
    /// A text command; `result` 1 when it succeeded (".CheckUser": the user may print).
    virtual HRESULT Command(const std::string& command, int& result) = 0; // pos 18
    virtual HRESULT ClearData() = 0;                                      // pos 19
    /// Forgets variables and data of the previous job.
    virtual HRESULT Initialize() = 0; // pos 20
};

class IVXPrint2 : public IVXPrint {
public:
    virtual HRESULT PrintToFile(const std::string& report, const std::string& fileName,
                                VxBool16& printed) = 0;     // pos 21
    virtual HRESULT GetPageCount(int& pages) = 0;           // pos 22
    virtual HRESULT SetTitle(const std::string& title) = 0; // pos 23
};

} // namespace vx::hostapi

VX_INTERFACE_ID(vx::hostapi::IVXPrint, vx::hostapi::guids::IVXPrint);
VX_INTERFACE_ID(vx::hostapi::IVXPrint2, vx::hostapi::guids::IVXPrint2);
