// Prints, one line a person, what the npm package parse-gedcom reads in a GEDCOM file.
'use strict';
const fs = require('fs');
const { parse } = require('parse-gedcom');
const { personLinesOfTree } = require('./person_line.js');

// parse-gedcom keeps a line's value in value.
const tree = parse(fs.readFileSync(process.argv[2], 'utf8'));
process.stdout.write(personLinesOfTree(tree, (node) => (node ? node.value : null)));
