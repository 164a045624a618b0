// Prints, one line a person, what the npm package gedcom (parse-gedcom's successor) reads in a
// GEDCOM file.
'use strict';
const fs = require('fs');
const { parse } = require('gedcom');
const { personLinesOfTree } = require('./person_line.js');

// gedcom keeps a line's value in data.value.
const tree = parse(fs.readFileSync(process.argv[2], 'utf8'));
process.stdout.write(personLinesOfTree(tree, (node) => (node && node.data ? node.data.value : null)));
