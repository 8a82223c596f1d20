// Validates one .gltf or .glb file with the Khronos glTF validator, loading its external
// buffers and images from beside it, and prints the report's issue counts and messages as
// one JSON object on stdout. Exit status 0 when the file could be validated at all.
// Usage: node validate.mjs FILE
import { readFile } from "node:fs/promises";
import path from "node:path";
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const validator = require("gltf-validator");

const file = process.argv[2];
if (!file) {
    console.error("usage: node validate.mjs FILE");
    process.exit(2);
}
try {
    const bytes = await readFile(file);
    const report = await validator.validateBytes(new Uint8Array(bytes), {
        uri: path.basename(file),
        maxIssues: 0,
        externalResourceFunction: async (uri) =>
            new Uint8Array(await readFile(path.resolve(path.dirname(file), decodeURIComponent(uri)))),
    });
    const issues = report.issues;
    console.log(JSON.stringify({
        errors: issues.numErrors,
        warnings: issues.numWarnings,
        infos: issues.numInfos,
        hints: issues.numHints,
        messages: issues.messages.map((m) => `${m.code} ${m.pointer ?? ""}: ${m.message}`),
    }));
} catch (e) {
    console.error(String(e));
    process.exit(1);
}
