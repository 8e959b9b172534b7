// Joins two PDFs with Ombrel's PDF tools, keeps a note inside the result, and packs the folder into a ZIP
// archive beside it:
//
//     veldspinner run pack-pdfs.jsx folder=DIR first=A.pdf second=B.pdf
//
// It returns the page count of the result, the note read back from it, and what became of the archive.
var folder = app.scriptArgs.getValue("folder");
var first = app.scriptArgs.getValue("first");
var second = app.scriptArgs.getValue("second");
var joinedPath = folder + "/joined.pdf";

var joined = app.concatenatePDF(first, second, 0, 0, joinedPath);
if (joined[0] != 0) {
    throw new Error("the PDFs were not joined (status " + joined[0] + ")");
}
app.setPDFEmbeddedFile(joinedPath, "NOTE", "joined by a script");
var note = app.getPDFEmbeddedFile(joinedPath, "NOTE");
var zipped = app.zipFolder(folder, folder + ".zip");
[joined[3] + " pages", note[1], zipped[0] == 0 ? "archive written" : "no archive (status " + zipped[0] + ")"];
