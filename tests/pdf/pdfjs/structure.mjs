// Prints the structure tree of a PDF as pdf.js reads it, as JSON: {role, text, lang, alt, children}.
// pdf.js gives each page the part of the tree its content belongs to; the parts are joined in
// page order, a table continued from an earlier page growing instead of repeating.
//   node structure.mjs FILE.pdf [PASSWORD]
import { readFileSync } from "node:fs";
import { getDocument } from "pdfjs-dist/legacy/build/pdf.mjs";

const [file, password] = process.argv.slice(2);
const pdf = await getDocument({ data: new Uint8Array(readFileSync(file)), password, verbosity: 0 }).promise;

// The text of each marked-content id of a page.
async function markedTexts(page) {
  const texts = new Map();
  const open = [];
  const content = await page.getTextContent({ includeMarkedContent: true });
  for (const item of content.items) {
    if (item.type === "beginMarkedContentProps" || item.type === "beginMarkedContent") {
      open.push(item.id ?? null);
    } else if (item.type === "endMarkedContent") {
      open.pop();
    } else if (item.str !== undefined) {
      const id = open.findLast((entry) => entry !== null);
      if (id) texts.set(id, (texts.get(id) ?? "") + item.str);
    }
  }
  return texts;
}

function convert(node, texts) {
  const out = { role: node.role ?? "", text: "", lang: node.lang ?? "", alt: node.alt ?? "", children: [] };
  for (const child of node.children ?? []) {
    if (child.type === "content") out.text += texts.get(child.id) ?? "";
    else if (child.role !== undefined) out.children.push(convert(child, texts));
  }
  return out;
}

// A page's first element continues the last element of its kind read so far when that holds
// rows (a table broken by the page), wherever the pages before left it in the reading order.
function join(into, from) {
  into.text += from.text;
  from.children.forEach((child, index) => {
    const joins = child.role === "Document" || (index === 0 && ["Table", "TBody"].includes(child.role));
    const continued = joins ? into.children.findLast((earlier) => earlier.role === child.role) : undefined;
    if (continued) join(continued, child);
    else into.children.push(child);
  });
}

let root = null;
for (let number = 1; number <= pdf.numPages; ++number) {
  const page = await pdf.getPage(number);
  const tree = await page.getStructTree();
  if (!tree) continue;
  const converted = convert(tree, await markedTexts(page));
  if (!root) root = converted;
  else join(root, converted);
}
process.stdout.write(JSON.stringify(root) + "\n");
