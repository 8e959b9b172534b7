// Greets the person named by the argument "who" (veldspinner run greet.jsx who=Ada) and says how many
// documents are open. The values of the last line are what the script returns, one a line.
var who = app.scriptArgs.isDefined("who") ? app.scriptArgs.getValue("who") : "world";
var times = app.scriptArgs.isDefined("times") ? parseInt(app.scriptArgs.getValue("times"), 10) : 1;
var lines = [];
for (var i = 0; i < times; i++) {
    lines.push("Hello, " + who + "!");
}
lines.push(app.documents.length + " documents open");
lines;
