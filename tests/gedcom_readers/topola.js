// Prints, one line a person, what topola (the family-tree charts of the npm package topola, and
// so Topola Viewer) reads of each person in a GEDCOM file, through its own gedcomToJson.
'use strict';
const fs = require('fs');
// Its GEDCOM module alone: the package's index loads the charts too, whose d3 modules are ES
// modules that require() takes only from Node 20.19 on, and that draw only in a browser.
const { gedcomToJson } = require('topola/dist/gedcom');
const { personLine } = require('./person_line.js');

const MONTHS = ['JAN', 'FEB', 'MAR', 'APR', 'MAY', 'JUN', 'JUL', 'AUG', 'SEP', 'OCT', 'NOV', 'DEC'];

// topola keeps a date as its day, month and year, or as its text where it cannot read it (a
// 5.5.1 date phrase "(...)" among them): written back in GEDCOM's form, or the text in
// parentheses, as the file gave it.
function dateOf(event) {
  const date = event && event.date;
  if (!date) return '';
  if (date.text !== undefined) return `(${date.text})`;
  return [date.qualifier && date.qualifier.toUpperCase(), date.day,
    date.month && MONTHS[date.month - 1], date.year].filter((part) => part).join(' ');
}

// Its notes of an event: only the event's first NOTE, its CONT lines as lines of their own.
function notesOf(event) {
  return event && event.notes ? [event.notes.join('\n')] : [];
}

const event = (read) => ({ date: dateOf(read), place: read && read.place, notes: notesOf(read) });

for (const person of gedcomToJson(fs.readFileSync(process.argv[2], 'utf8')).indis) {
  // topola reads no address and no UID: those fields are left out of its lines.
  process.stdout.write(personLine({
    given: person.firstName,
    surname: person.lastName,
    sex: person.sex,
    birth: event(person.birth),
    death: event(person.death),
  }, ['addr', 'adr1', 'city', 'post', 'uid']));
}
