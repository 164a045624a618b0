#!/usr/bin/perl
# Prints, one line a person, what Gedcom.pm (Debian's libgedcom-perl) reads in a GEDCOM file.
use strict;
use warnings;
use Gedcom;

my $ged = Gedcom->new(gedcom_file => $ARGV[0], grammar_version => '5.5.1', read_only => 1);
binmode STDOUT, ':raw';

sub value_of {
  my ($record, @tags) = @_;
  for my $tag (@tags) {
    return '' unless $record;
    $record = $record->tag_record($tag);
  }
  return '' unless $record;
  my $value = $record->full_value;
  return defined $value ? $value : '';
}

sub uuid_of {
  my ($text) = @_;
  (my $hex = lc $text) =~ s/[^0-9a-f]//g;
  return $text if length $hex < 32;
  return join '-', substr($hex, 0, 8), substr($hex, 8, 4), substr($hex, 12, 4),
    substr($hex, 16, 4), substr($hex, 20, 12);
}

# What a date says and the text kept beside it (a 7.0 PHRASE, a 5.5.1 date phrase "(...)" or
# note "Datum: ..."), and the whole place (a note "Ort: ..." where PLAC could not hold it).
sub event_of {
  my ($event) = @_;
  my %read = (date => value_of($event, 'DATE'), text => value_of($event, 'DATE', 'PHRASE'),
              place => value_of($event, 'PLAC'));
  if ($read{date} =~ /^\((.*)\)$/) {
    $read{date} = '';
    $read{text} ||= $1;
  }
  $read{whole_place} = $read{place};
  my @notes = $event ? $event->tag_record('NOTE') : ();
  for my $note (@notes) {
    my $text = $note->full_value // '';
    $read{text} ||= $1 if $text =~ /^Datum: (.*)$/s;
    $read{whole_place} = $1 if $text =~ /^Ort: (.*)$/s;
  }
  return \%read;
}

sub shown {
  my ($value) = @_;
  $value = '' unless defined $value;
  $value =~ s/\r?\n/\\n/g;
  # Gedcom.pm gives the file's UTF-8 bytes as they stand; text it did decode is encoded again.
  utf8::encode($value) if utf8::is_utf8($value);
  return $value;
}

for my $person ($ged->individuals) {
  # Gedcom.pm's own reading of NAME: the given names are what stands outside the slashes.
  my $given = $person->given_names // '';
  my $surname = $person->surname // '';
  my $birth = event_of($person->tag_record('BIRT'));
  my $death = event_of($person->tag_record('DEAT'));
  my $residence = $person->tag_record('RESI');
  my $address = $residence ? $residence->tag_record('ADDR') : undef;
  my $uid = value_of($person, '_UID') || value_of($person, 'UID');
  my @fields = (
    [given => $given], [surname => $surname], [sex => value_of($person, 'SEX')],
    [born => $birth->{date}], [born_text => $birth->{text}],
    [birthplace => $birth->{whole_place}], [plac => $birth->{place}],
    [died => $death->{date}], [died_text => $death->{text}],
    [addr => value_of($address)], [adr1 => value_of($address, 'ADR1')],
    [city => value_of($address, 'CITY')], [post => value_of($address, 'POST')],
    [uid => uuid_of($uid)],
  );
  print join(' | ', map { "$_->[0]=" . shown($_->[1]) } @fields), "\n";
}
