// Export and import of the user's equations on the page's request: the
// library held across tabs as for Ad/DelEqn, the work done by the editor's
// transfer functions, and what came of it said on the prompt line and to
// the page.
#include "shell/transfer_commands.h"

#include <cstdio>
#include <string>

#include "dialogue/console/prompt_line.h"
#include "equations/equation_transfer.h"
#include "output/export_files.h"
#include "shell/shared_library.h"

const char *const IMPORT_FILE = "kalivo-import.txt";
void (*tell_transfer)(const char *text, const char *file) = nullptr;

namespace {

// Refused equations whose messages the prompt line shows one by one; the
// rest are counted in the closing notice (the page lists them all).
constexpr int SHOWN_REFUSALS = 3;
// Refusals the page lists; a file can hold thousands.
constexpr int LISTED_REFUSALS = 100;

std::string joined(const std::vector<std::string> &messages)
{
    std::string text;
    for (const std::string &m : messages)
        text += (text.empty() ? "" : " ") + m;
    return text;
}

// The report as the page shows it: the summary, then a line per equation
// left out with its messages; the messages of a refusal of the whole file
// instead when there are such.
std::string page_text(const std::string &summary, const TransferReport &report, const char *refused)
{
    std::string text = summary;
    if (!report.failure.empty())
        text += "\n" + joined(report.failure);
    int listed = 0;
    for (const TransferEntry &entry : report.entries)
        if (!entry.done && listed++ < LISTED_REFUSALS)
            text += "\n" + (entry.name.empty() ? std::string("A part of the file") : entry.name) +
                    refused + joined(entry.messages);
    if (listed > LISTED_REFUSALS)
        text += "\n... and " + std::to_string(listed - LISTED_REFUSALS) + " more.";
    return text;
}

// The messages on the prompt line: the file's refusal, or each refused
// equation's, up to SHOWN_REFUSALS of them; then the summary until a key.
void show_report(const TransferReport &report, const std::string &summary)
{
    for (const std::string &m : report.failure)
        show_message(m.c_str());
    int shown = 0;
    for (const TransferEntry &entry : report.entries)
        if (!entry.done && shown++ < SHOWN_REFUSALS)
            for (const std::string &m : entry.messages)
                show_message(m.c_str());
    show_notice_until_key(summary.c_str());
}

// "1 equation", "2 equations".
std::string equations(int n)
{
    return std::to_string(n) + (n == 1 ? " equation" : " equations");
}

void tell(const std::string &text, const char *file)
{
    if (tell_transfer)
        tell_transfer(text.c_str(), file);
}

}  // namespace

void export_equations_command()
{
    const char *const names[1] = {"kalivo-equations-%d.txt"};
    char path[1][64];
    if (!next_free_names(names, 1, path)) {
        show_message("Unable to export: every file number is taken!");
        return tell("No equations were exported: every file number is taken.", "");
    }
    if (!take_shared_library())
        return tell("No equations were exported: the equations are being edited elsewhere.", "");
    TransferReport report;
    const int written = export_equations(path[0], report);
    give_back_shared_library();
    const std::string summary =
        written
            ? equations(report.done()) + " exported to " + path[0] +
                  (report.refused() ? ", " + std::to_string(report.refused()) + " left out." : ".")
            : std::string("No equations were exported.");
    // The page first: the prompt line waits for a key at the end.
    tell(page_text(summary, report, " was left out: "), written ? path[0] : "");
    show_report(report, summary);
}

void import_equations_command()
{
    if (!take_shared_library()) {
        std::remove(IMPORT_FILE);
        return tell("No equations were imported: the equations are being edited elsewhere.", "");
    }
    TransferReport report;
    const int read = import_equations(IMPORT_FILE, report);
    give_back_shared_library();
    std::remove(IMPORT_FILE);
    const std::string summary = read ? "Import: " + equations(report.done()) + " added, " +
                                           std::to_string(report.refused()) + " refused."
                                     : std::string("Import: the file was refused, nothing added.");
    std::string text = page_text(summary, report, " was refused: ");
    std::string added;
    for (const TransferEntry &entry : report.entries)
        if (entry.done)
            added += (added.empty() ? "" : ", ") + entry.name;
    if (!added.empty())
        text.insert(text.find('\n') == std::string::npos ? text.size() : text.find('\n'),
                    "\nAdded: " + added + ".");
    tell(text, "");
    show_report(report, summary);
}
