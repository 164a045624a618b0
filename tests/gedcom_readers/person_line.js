// The line the JavaScript readers print for a person, in the form the expected files hold.
'use strict';

// A 5.5.1 _UID (32 hex digits and a checksum) and a 7.0 UID (dashed, lower case) both as the
// UUID they carry, so that one expected line fits both files.
function uuidOf(text) {
  if (!text) return '';
  const hex = text.replace(/[^0-9A-Fa-f]/g, '').toLowerCase();
  if (hex.length < 32) return text;
  return [hex.slice(0, 8), hex.slice(8, 12), hex.slice(12, 16), hex.slice(16, 20),
    hex.slice(20, 32)].join('-');
}

// What a date says, and the text kept beside it: a 7.0 PHRASE, a 5.5.1 date phrase "(...)",
// or a 5.5.1 note "Datum: ..." on the event.
function dateOf(event) {
  let date = event.date || '';
  let text = event.phrase || '';
  const phrase = /^\((.*)\)$/.exec(date);
  if (phrase) {
    date = '';
    text = text || phrase[1];
  }
  const note = (event.notes || []).find((n) => n && n.startsWith('Datum: '));
  if (!text && note) text = note.slice('Datum: '.length);
  return { date, text };
}

// The whole place: a note "Ort: ..." on the event where PLAC could not hold it, else PLAC.
function placeOf(event) {
  const note = (event.notes || []).find((n) => n && n.startsWith('Ort: '));
  return note ? note.slice('Ort: '.length) : event.place || '';
}

const shown = (value) => String(value ?? '').replace(/\r?\n/g, '\\n');

// The fields in omitted are those the reader does not read at all: they are left out of its line
// (and of its expected lines).
function personLine(person, omitted = []) {
  const birth = dateOf(person.birth);
  const death = dateOf(person.death);
  const fields = [
    ['given', person.given], ['surname', person.surname], ['sex', person.sex],
    ['born', birth.date], ['born_text', birth.text], ['birthplace', placeOf(person.birth)],
    ['plac', person.birth.place], ['died', death.date], ['died_text', death.text],
    ['addr', person.address], ['adr1', person.adr1], ['city', person.city],
    ['post', person.postcode], ['uid', uuidOf(person.uid)],
  ].filter(([key]) => !omitted.includes(key));
  if (person.suffix) fields.splice(2, 0, ['suffix', person.suffix]);
  return fields.map(([key, value]) => `${key}=${shown(value)}`).join(' | ') + '\n';
}

// The lines of every person in a tree of GEDCOM lines as parse-gedcom and its successor gedcom
// give it (children by type), valueOf reading a line's value, CONC and CONT already joined.
function personLinesOfTree(tree, valueOf) {
  const all = (node, tag) => (node ? node.children.filter((child) => child.type === tag) : []);
  const one = (node, tag) => all(node, tag)[0];
  // The personal name as GEDCOM writes it: the surname between the first two slashes.
  const nameParts = (name) => {
    if (!name) return [];
    const pieces = name.split('/');
    if (pieces.length === 1) return [name.trim()];
    return [pieces[0].trim(), pieces[1], pieces.slice(2).join('/').trim()];
  };
  const event = (node) => {
    const date = one(node, 'DATE');
    return {
      date: valueOf(date),
      phrase: valueOf(one(date, 'PHRASE')),
      place: valueOf(one(node, 'PLAC')),
      notes: all(node, 'NOTE').map(valueOf),
    };
  };
  return all(tree, 'INDI').map((person) => {
    const parts = nameParts(valueOf(one(person, 'NAME')));
    const address = one(one(person, 'RESI'), 'ADDR');
    return personLine({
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
    });
  }).join('');
}

module.exports = { personLine, personLinesOfTree };
