// Starts an output run of the showcase's first records through the PDF output driver and ends: the run goes on
// in the host's idle time after the script, as it would after a script in a desktop session, and `veldspinner
// run` waits for it. The driver asks where to save the job (answer it with --answer):
//
//     veldspinner --answer OUT/job.pdf run examples/scripts/output-showcase.jsx \
//         document=examples/showcase/members.indd ddf=examples/showcase/members.ddf definition=Members \
//         data=examples/showcase/members.csv out=OUT [last=N]
//
// It returns the status of each step (0 when it was taken), one line.
var a = app.scriptArgs;
var doc = app.open(File(a.getValue("document")));
var r = [];
r.push(app.importDDF(a.getValue("ddf"))[0]);
r.push(app.assignDocumentDDF(a.getValue("definition"), false, doc)[0]);
r.push(app.setDataFile(a.getValue("data"))[0]);
r.push(app.setPDFParams("Scripted", 0, false, false, 0, "", false, "", a.getValue("out") + "/")[0]);
r.push(app.initializeMergeSession(doc)[0]);
r.push(app.setRecordRange(1, a.isDefined("last") ? parseInt(a.getValue("last"), 10) : 3, true)[0]);
r.push(app.startPDFRun()[0]);
r.join(" ");
