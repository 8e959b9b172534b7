// Fills the greeting card with a name and a town, exports it as PDF and closes it without saving:
//   veldspinner run examples/scripts/fill-greeting.jsx document=examples/documents/greeting.indd \
//       who=Ada town=Leith pdf=/tmp/greeting.pdf
// It returns what it wrote, one line each.
var args = app.scriptArgs;

function argument(name) {
    if (!args.isDefined(name)) {
        throw new Error("the argument " + name + "=... is missing");
    }
    return args.getValue(name);
}

var card = app.open(File(argument("document")));
var story = card.stories[0];
story.contents = "Dear " + argument("who") + ",\rWe have news for you in " + argument("town") +
    ".\rYours, the harbour office";
var pages = card.exportFile(File(argument("pdf")));
var firstLine = story.contents.split("\r")[0];
card.close();

[argument("pdf") + ": " + pages + " page", firstLine];
