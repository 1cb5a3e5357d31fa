#pragma once
#include "cli/CommandLine.h"
#include "com/Com.h"

namespace vx::host {

class HostApplication;

/// Exit codes of `exec`: only result 1 is success.
namespace ExecExit {
constexpr int Done = 0;           ///< result 1
constexpr int NotInitialized = 2; ///< the module did not initialise
constexpr int Failed = 3;         ///< result 3, or the call itself failed
constexpr int Nothing = 4;        ///< result 0: nothing to do or nothing found
constexpr int NotHandled = 5;     ///< result 2 (not handled, or a window cancelled) or another
} // namespace ExecExit

/// `exec CODE [--param N] [--text T | --text-file F] [--json]`; returns the exit code. Modal
/// windows and boxes that come up meanwhile are cancelled.
int RunExecCommand(HostApplication& host, const CommandLine& line);
/// The exit code of one Execute (see ExecExit).
int ExecExitCode(bool initialized, HRESULT hr, int result);

/// `init-demo [--size small|large]`: creates or resets the demo database named by --db;
/// progress on stderr, a summary on stdout. Returns the exit code.
int RunInitDemoCommand(HostApplication& host, const CommandLine& line);

/// With no --db (the demo database under the home folder): creates that database when it is
/// missing or empty, so that a new home works at once. Returns whether it did.
bool EnsureDemoDatabase(HostApplication& host, const std::string& dbUrl);

/// `sql N [ARG...] [--json]`: runs statement N of the repository with the arguments typed by
/// their placeholders (texts quoted, never spliced) and prints its rows. Returns the exit code.
int RunSqlCommand(HostApplication& host, const CommandLine& line);

/// `generate-driver --institution N --dir DIR`: writes the driver project of institution N into
/// DIR (made when missing) and prints the files written. Returns the exit code.
int RunGenerateDriverCommand(HostApplication& host, const CommandLine& line);

/// `check-driver FILE [--institution N] [--timeout MS]`: checks a driver library against the
/// driver protocol and prints the report; 0 when it passes, 1 when a check failed.
int RunCheckDriverCommand(HostApplication& host, const CommandLine& line);

/// Exit codes of `reconcile`.
namespace ReconcileExit {
constexpr int Clean = 0;          ///< the centre and the journal agree
constexpr int Differences = 1;    ///< differences were found and printed
constexpr int NotInitialized = 2; ///< the module did not initialise
constexpr int Failed = 3;         ///< the centre refused or failed, the journal or file failed
constexpr int Usage = 64;         ///< the command line is wrong
} // namespace ReconcileExit

/// `reconcile --institution N --date YYYY-MM-DD [--json] [--xlsx FILE]`: compares the day's
/// money transactions of the institution's centre with the journal and prints the differences
/// and totals per command (and writes them to FILE). Returns the exit code (ReconcileExit).
int RunReconcileCommand(HostApplication& host, const CommandLine& line);
/// `resolve [--institution N] [--reverse REQUESTID]... [--list] [--json]`: settles the
/// uncertain money requests with their centres (those named reversed), or only lists them.
/// 0 when none is left uncertain (or with --list), 1 when some are, 3 when it failed.
int RunResolveCommand(HostApplication& host, const CommandLine& line);

} // namespace vx::host
