// Builds the showcase job through Lumenfield's script methods, as a person would drive it without dialogs: the
// record definitions read from their file, the document's definition, the data file, a merge session with its
// record range, the build started and followed with one idle pass per statistics call until the run has ended.
// The built document is then saved and exported to PDF:
//
//     veldspinner run examples/scripts/merge-showcase.jsx document=examples/showcase/members.indd \
//         ddf=examples/showcase/members.ddf definition=Members data=examples/showcase/members.csv \
//         indd=OUT.indd pdf=OUT.pdf [first=N last=M]
//
// Records count from 1 after the line of field names; without first and last every record is merged. Without ddf
// and definition the document merges with the definition it keeps (examples/showcase/members-stored.indd keeps
// the showcase's, stored by examples/scripts/store-definition.jsx). It returns what each step answered, one a line.
var args = app.scriptArgs;

function argument(name) {
    if (!args.isDefined(name)) {
        throw new Error("the argument " + name + "=... is missing");
    }
    return args.getValue(name);
}

function optionalNumber(name) {
    return args.isDefined(name) ? parseInt(args.getValue(name), 10) : 0;
}

// A step whose status (the first element of its answer) is not 0 ends the script with its name.
function step(name, answer) {
    if (answer[0] != 0) {
        throw new Error(name + " answered " + answer[0]);
    }
    return answer;
}

var letter = app.open(File(argument("document")));
if (args.isDefined("ddf") || args.isDefined("definition")) {
    step("importDDF", app.importDDF(argument("ddf")));
    step("assignDocumentDDF", app.assignDocumentDDF(argument("definition"), false, letter));
}
var data = step("setDataFile", app.setDataFile(argument("data")));
var session = step("initializeMergeSession", app.initializeMergeSession(letter));
// The data file's first line holds the field names: records are counted from the line after it.
step("setRecordRange", app.setRecordRange(optionalNumber("first"), optionalNumber("last"), true));
step("startBuildDocument", app.startBuildDocument());

// The host runs no idle tasks while a script runs: each statistics call asks for one pass of the run.
var passes = 0;
var statistics = app.getMergeStatistics(false, true);
while (statistics[1] != 0 && passes < 100000) {
    passes++;
    statistics = app.getMergeStatistics(false, true);
}
if (statistics[1] != 0) {
    throw new Error("the build did not end after " + passes + " idle passes");
}
step("the build", statistics);

letter.save(File(argument("indd")));
var pages = letter.exportFile(File(argument("pdf")));
letter.close();

[data[1] + " lines of data", session[1] + " variable links", "built in " + (passes + 1) + " idle passes",
 pages + " pages exported"];
