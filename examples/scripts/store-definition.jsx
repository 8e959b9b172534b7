// Keeps a record definition with a document, as a person does who sets a document up for colleagues: the
// definitions read from their file, the document's definition chosen, and the document saved under a new name.
// Saving keeps the chosen definition's name in the document and, with Lumenfield's preference to store the
// definition in documents (on by default), a copy of the definition itself, so that the document merges on a
// machine that has never read the definition's file:
//
//     veldspinner run examples/scripts/store-definition.jsx document=examples/showcase/members.indd \
//         ddf=examples/showcase/members.ddf definition=Members indd=examples/showcase/members-stored.indd
//
// It returns the name of the definition the saved document keeps.
var args = app.scriptArgs;

function argument(name) {
    if (!args.isDefined(name)) {
        throw new Error("the argument " + name + "=... is missing");
    }
    return args.getValue(name);
}

// A step whose status (the first element of its answer) is not 0 ends the script with its name.
function step(name, answer) {
    if (answer[0] != 0) {
        throw new Error(name + " answered " + answer[0]);
    }
    return answer;
}

var letter = app.open(File(argument("document")));
step("importDDF", app.importDDF(argument("ddf")));
step("assignDocumentDDF", app.assignDocumentDDF(argument("definition"), false, letter));
letter.save(File(argument("indd")));
letter.close();

"the document keeps the definition " + argument("definition");
