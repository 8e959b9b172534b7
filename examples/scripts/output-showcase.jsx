// Starts an output run of the showcase's first records through the PDF output driver and ends: the run goes on
// in the host's idle time after the script, as it would after a script in a desktop session, and `veldspinner
// run` waits for it. The run is a script's: the driver opens no dialog, writes the job files into OUT and sends
// its report (the files written, or why the run was cancelled) to the log file, when one is named:
//
//     veldspinner run examples/scripts/output-showcase.jsx \
//         document=examples/showcase/members.indd ddf=examples/showcase/members.ddf definition=Members \
//         data=examples/showcase/members.csv out=OUT [last=N] [log=OUT/run-log.txt] [template=IMPOSITION.pdf]
//
// It returns the status of each step (0 when it was taken), one line.
var a = app.scriptArgs;
var doc = app.open(File(a.getValue("document")));
var r = [];
if (a.isDefined("log")) app.setLogFile(File(a.getValue("log")));
r.push(app.importDDF(a.getValue("ddf"))[0]);
r.push(app.assignDocumentDDF(a.getValue("definition"), false, doc)[0]);
r.push(app.setDataFile(a.getValue("data"))[0]);
var template = a.isDefined("template") ? a.getValue("template") : "";
r.push(app.setPDFParams("Scripted", 0, false, false, 0, "", false, "", a.getValue("out") + "/", false, false, false,
                        template)[0]);
r.push(app.initializeMergeSession(doc)[0]);
r.push(app.setRecordRange(1, a.isDefined("last") ? parseInt(a.getValue("last"), 10) : 3, true)[0]);
r.push(app.startPDFRun()[0]);
r.join(" ");
