// An example tray-break script for the output driver's job split by tray breaks. Installed as
// "QVR Tray Break Utility.jsx" in the maker folder's Options/VDP (or Options/Custom), it answers the driver's
// request (the argument "TrayBreakData") with record ranges of "TrayBreakEvery" records (default 3) from
// "StartRecord" to "EndRecord": each range becomes one job. A request that is not the driver's is answered with
// Result -1, which drops the run.
//
//   veldspinner run tray-break-every.jsx 'TrayBreakData={"JSONID":"QVRTRAYBREAK",...}' StartRecord=1 EndRecord=7
function argument(name, fallback) {
    return app.scriptArgs.isDefined(name) ? app.scriptArgs.getValue(name) : fallback;
}
var request = JSON.parse(argument("TrayBreakData", "{}"));
var first = parseInt(argument("StartRecord", "1"), 10);
var last = parseInt(argument("EndRecord", "0"), 10);
var every = parseInt(argument("TrayBreakEvery", "3"), 10);
if (!(every > 0)) every = 3;
var answer = request;
if (request.JSONID !== "QVRTRAYBREAK" || request.Command !== "kTrayBreakGetRecordRanges") {
    answer = {"Result": -1};
} else {
    var ranges = [];
    for (var start = first; start <= last; start += every) {
        var end = Math.min(start + every - 1, last);
        ranges.push({"Name": "Tray " + (ranges.length + 1), "StartRecord": start, "EndRecord": end});
    }
    answer.Result = 0;
    answer.RecordRanges = {"Count": ranges.length, "RangeInfo": ranges};
}
JSON.stringify(answer);
