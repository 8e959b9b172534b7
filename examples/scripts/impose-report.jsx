// An example imposition script for the output driver. Installed as "QVR Strevan UI.jsx" in the maker folder's
// Options/VDP (or Options/Custom), it answers the driver's request (the argument "ImpositionData"):
// - "kPDFAdjustSettings": keeps the template, or answers Result -1 (the user cancelled) when the argument
//   "ImposeCancelAdjust" is "yes";
// - "kPDFImposeFiles": leaves each file as it is (its imposed path is its own path), except files whose name
//   holds "unimposable", which it reports as failed with an error message.
//
//   veldspinner run impose-report.jsx 'ImpositionData={"JSONID":"QVRVSIMPOSE",...}'
function argument(name, fallback) {
    return app.scriptArgs.isDefined(name) ? app.scriptArgs.getValue(name) : fallback;
}
var answer = JSON.parse(argument("ImpositionData", "{}"));
if (answer.JSONID !== "QVRVSIMPOSE") {
    answer = {"Result": 1};
} else if (answer.Command === "kPDFAdjustSettings") {
    answer.Result = argument("ImposeCancelAdjust", "no") === "yes" ? -1 : 0;
} else if (answer.Command === "kPDFImposeFiles") {
    var failed = 0;
    var files = answer.FilesToImpose.FileInfo;
    for (var i = 0; i < files.length; i++) {
        if (files[i].Name.indexOf("unimposable") >= 0) {
            files[i].ImposedErrorCode = 5;
            files[i].ImposedErrorMessage = "The template has no room for " + files[i].Name;
            failed = 5;
        } else {
            files[i].ImposedPath = files[i].Path;
        }
    }
    answer.Result = failed;
}
JSON.stringify(answer);
