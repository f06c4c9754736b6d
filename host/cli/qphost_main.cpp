// qphost: results on stdout, messages on stderr; exit 0 success, 1 refused or
// failed, 2 wrong usage.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/cli/cli_args.h"
#include "host/driver/filter_library.h"
#include "host/driver/staged_output.h"
#include "host/qphost.h"

namespace {

using qphost::RoadResult;

const char* RoadName(qphost::Road road) {
    switch (road) {
    case qphost::Road::Import: return "import";
    case qphost::Road::DemandLoad: return "demand-load import";
    case qphost::Road::Export: return "export";
    case qphost::Road::Picture: return "picture import";
    }
    return "road";
}

void ReportFailure(const RoadResult& r, const std::string& meaning = std::string()) {
    const std::string what = r.filter;
    // Graphics filters' codes are unsigned 16-bit values.
    const int code = r.road == qphost::Road::Picture ? qphost::PictureCode(r) : r.code;
    const std::string about = meaning.empty() ? std::string() : " (" + meaning + ")";
    if (what.empty()) {
        // Nothing ran, or no filter accepted the file: the error says which.
    } else if (r.refused) {
        std::fprintf(stderr, "qphost: %s refused (%s) with code %d%s\n", what.c_str(),
                     RoadName(r.road), code, about.c_str());
    } else if (!r.stage.empty()) {
        std::fprintf(stderr, "qphost: %s %s failed: %s gave code %d%s\n", what.c_str(),
                     RoadName(r.road), r.stage.c_str(), code, about.c_str());
    } else {
        std::fprintf(stderr, "qphost: %s %s failed\n", what.c_str(), RoadName(r.road));
    }
    if (!r.error.empty()) std::fprintf(stderr, "qphost: %s\n", r.error.c_str());
    for (const std::string& f : r.checkFailures) {
        std::fprintf(stderr, "qphost: check failed: %s\n", f.c_str());
    }
}

// Every message box a road showed, whether the road succeeded or not.
void PrintMessages(const RoadResult& r) {
    for (const qphost::MessageBoxShown& m : r.messages) {
        if (m.caption.empty()) {
            std::fprintf(stderr, "qphost: message: %s\n", m.text.c_str());
        } else {
            std::fprintf(stderr, "qphost: message: %s (%s)\n", m.text.c_str(), m.caption.c_str());
        }
    }
}

// The options as a whole, before any filter runs; false is wrong usage.
bool OptionsUsable(const qphost::Host& host) {
    const std::string error = host.CheckOptions();
    if (error.empty()) return true;
    std::fprintf(stderr, "qphost: %s\n", error.c_str());
    return false;
}

// An output that is the input is wrong usage (2); one that cannot be
// created fails (1); 0 when the road may run.
int CheckOutput(const std::string& in, const std::string& out) {
    if (qphost::SameFile(in, out)) {
        std::fprintf(stderr, "qphost: %s is the input %s\n", out.c_str(), in.c_str());
        return 2;
    }
    const std::string error = qphost::CheckWritable(out);
    if (error.empty()) return 0;
    std::fprintf(stderr, "qphost: %s\n", error.c_str());
    return 1;
}

void PrintTrace(const qphost::Host& host) {
    for (const std::string& line : host.Trace()) std::printf("%s\n", line.c_str());
}

int RunImport(const qphost::CliArgs& args) {
    qphost::Host host(args.options);
    if (!OptionsUsable(host)) return 2;
    const RoadResult r = host.Import(args.files[0], args.filter);
    PrintTrace(host);
    PrintMessages(r);
    if (!r.success) {
        ReportFailure(r);
        return 1;
    }
    if (args.view == qphost::CliArgs::View::kDump) {
        std::fputs(host.Dump().c_str(), stdout);
    } else if (args.view == qphost::CliArgs::View::kText) {
        host.WriteTextView([](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stdout); });
    } else if (!args.options.trace) {
        std::printf("imported %s with %s\n", args.files[0].c_str(), r.filter.c_str());
    }
    // The process ends here: taking a large model apart object by object
    // would cost a third of the run, so the memory goes back unfreed.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}

// Imports IN with the filter that accepts it (or --filter), then exports
// OUT with the --to filter or the one OUT's extension names. A filter that
// cannot be chosen is wrong usage; a missing export filter fails before the
// import runs. A failed export leaves no OUT (an existing one as it was).
int RunConvert(const qphost::CliArgs& args) {
    qphost::ExportTarget target;
    std::string error;
    if (!qphost::ResolveExportTarget(args.to, args.files[1], &target, &error)) {
        std::fprintf(stderr, "qphost: %s\n", error.c_str());
        return 2;
    }
    qphost::Host host(args.options);
    if (!OptionsUsable(host)) return 2;
    if (const int status = CheckOutput(args.files[0], args.files[1])) return status;
    qphost::FilterEntry exporter;
    if (!qphost::FindFilter(host.options().libDir, target.filter, &exporter, &error)) {
        std::fprintf(stderr, "qphost: %s\n", error.c_str());
        return 1;
    }
    const RoadResult in = host.Import(args.files[0], args.filter);
    PrintMessages(in);
    if (!in.success) {
        PrintTrace(host);
        ReportFailure(in);
        return 1;
    }
    if (host.IsImportInput(args.files[1])) {
        PrintTrace(host);
        std::fprintf(stderr, "qphost: %s is a file the import of %s read\n", args.files[1].c_str(),
                     args.files[0].c_str());
        return 2;
    }
    const RoadResult out = host.Export(args.files[1], target.filter, target.filterNumber);
    PrintTrace(host);
    PrintMessages(out);
    if (!out.success) {
        ReportFailure(out);
        return 1;
    }
    if (!args.options.trace) {
        std::printf("converted %s with %s to %s with %s\n", args.files[0].c_str(),
                    in.filter.c_str(), args.files[1].c_str(), out.filter.c_str());
    }
    return 0;
}

int RunPicture(const qphost::CliArgs& args) {
    qphost::Host host(args.options);
    if (!OptionsUsable(host)) return 2;
    if (const int status = CheckOutput(args.files[0], args.files[1])) return status;
    const qphost::PictureResult r =
        host.ImportPicture(args.files[0], args.files[1], args.filter, args.embedded, args.place);
    PrintMessages(r);
    if (!r.success) {
        ReportFailure(r, r.meaning);
        return 1;
    }
    std::printf("wrote %s from %s with %s\n", args.files[1].c_str(), args.files[0].c_str(),
                r.filter.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    qphost::CliArgs args;
    std::string error;
    if (!qphost::ParseCli(words, &args, &error)) {
        std::fprintf(stderr, "qphost: %s\n%s", error.c_str(), qphost::CliUsage());
        return 2;
    }
    switch (args.command) {
    case qphost::CliArgs::Command::kHelp: std::printf("%s", qphost::CliUsage()); return 0;
    case qphost::CliArgs::Command::kVersion: std::printf("qphost " QPHOST_VERSION "\n"); return 0;
    case qphost::CliArgs::Command::kFilters: {
        qphost::Host host(args.options);
        for (const qphost::FilterEntry& f : host.Filters()) std::printf("%s\n", f.name.c_str());
        const std::vector<qphost::FilterEntry> graphics = host.GraphicsFilters();
        if (!graphics.empty()) std::printf("\n");
        for (const qphost::FilterEntry& f : graphics) std::printf("%s\n", f.name.c_str());
        return 0;
    }
    case qphost::CliArgs::Command::kImport: return RunImport(args);
    case qphost::CliArgs::Command::kConvert: return RunConvert(args);
    case qphost::CliArgs::Command::kPicture: return RunPicture(args);
    }
    return 2;
}
