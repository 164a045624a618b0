// Prints, one line a person, what the npm package gedcom (parse-gedcom's successor) reads in a
// GEDCOM file.
'use strict';
const fs = require('fs');
const { parse } = require('gedcom');
const { personLine } = require('./person_line.js');

// gedcom gives the tree of lines, each value in data.value, CONC and CONT already joined.
const tree = parse(fs.readFileSync(process.argv[2], 'utf8'));
const all = (node, tag) => (node ? node.children.filter((child) => child.type === tag) : []);
const one = (node, tag) => all(node, tag)[0];
const valueOf = (node) => (node && node.data ? node.data.value : null);

// The personal name as GEDCOM writes it: the surname between the first two slashes.
function nameParts(name) {
  if (!name) return [];
  const pieces = name.split('/');
  if (pieces.length === 1) return [name.trim()];
  return [pieces[0].trim(), pieces[1], pieces.slice(2).join('/').trim()];
}

function event(node) {
  const date = one(node, 'DATE');
  return {
    date: valueOf(date),
    phrase: valueOf(one(date, 'PHRASE')),
    place: valueOf(one(node, 'PLAC')),
    notes: all(node, 'NOTE').map(valueOf),
  };
}

for (const person of all(tree, 'INDI')) {
  const parts = nameParts(valueOf(one(person, 'NAME')));
  const address = one(one(person, 'RESI'), 'ADDR');
  process.stdout.write(personLine({
    given: parts[0],
    surname: parts[1],
    suffix: parts[2],
    sex: valueOf(one(person, 'SEX')),
    birth: event(one(person, 'BIRT')),
    death: event(one(person, 'DEAT')),
    address: valueOf(address),
    adr1: valueOf(one(address, 'ADR1')),
    city: valueOf(one(address, 'CITY')),
    postcode: valueOf(one(address, 'POST')),
    uid: valueOf(one(person, '_UID') || one(person, 'UID')),
  }));
}
