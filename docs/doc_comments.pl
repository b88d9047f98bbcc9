#!/usr/bin/perl
# Doxygen's input filter for the public headers: their comments are written as
# plain C and C++ comments, and this reads them as documentation.
# - The file's first comment describes the file.
# - A comment directly above a declaration documents it; a comment followed by an
#   empty line, and a section rule ("---- Title ----"), stand alone and stay plain.
# - A comment after code on the same line (and lines that carry it on) documents
#   that member.
# - Comments inside inline function bodies stay plain.
# Lines are never added or removed, so Doxygen's line numbers stay right.
use strict;
use warnings;

my @lines = <>;
my $n = scalar @lines;
my $seen_code = 0;      # past the file's first comment
my $in_block = 0;       # inside a /* */ comment
my $block_plain = 0;    # that comment stays plain
my $body_depth = 0;     # brace depth inside an inline function body
my $trailing = 0;       # the previous line ended in a trailing // comment
my $first_done = 0;
my $file_block = 0;     # that comment is the file's first

# The index of the first line after the comment that starts at $i (a /* block or
# a run of // lines).
sub after_comment {
  my ($i, $kind) = @_;
  if ($kind eq 'block') {
    for (my $j = $i; $j < $n; ++$j) {
      return $j + 1 if $lines[$j] =~ m{\*/};
    }
    return $n;
  }
  my $j = $i;
  ++$j while $j < $n && $lines[$j] =~ m{^\s*//};
  return $j;
}

# A documented block comment above two declarations or more without an empty line
# between them documents each of them (a member group, with DISTRIBUTE_GROUP_DOC):
# the group opens after the comment and closes on the empty line after the run.
sub group_run {
  my ($i) = @_;
  my $after = after_comment($i, 'block');
  my ($j, $decls) = ($after, 0);
  while ($j < $n && $lines[$j] =~ /\S/ && $lines[$j] !~ m{^\s*(/\*|//)} &&
         ($lines[$j] !~ /[{}]/ || $lines[$j] =~ /^\s*#/)) {
    ++$decls if $lines[$j] =~ /^\s*(#\s*define|ZOR_EXPORT|typedef)\b/;
    ++$j;
  }
  return if $decls < 2 || $j == $after;
  $lines[$after - 1] =~ s|\*/\s*$|*/ /**\@{*/\n|;
  if ($j < $n && $lines[$j] !~ /\S/) {
    $lines[$j] = "/**\@}*/\n";
  } elsif ($j < $n) {
    $lines[$j] = "/**\@}*/ " . $lines[$j];
  } else {
    $lines[$n - 1] .= "/**\@}*/\n";
  }
}

sub stays_plain {
  my ($i, $kind) = @_;
  # A section rule alone; one with text below it documents what follows.
  if ($lines[$i] =~ m{^\s*(/\*|//)\s*-{3,}}) {
    return 1 if $kind eq 'line' || $lines[$i] =~ m{\*/};
  }
  my $next = after_comment($i, $kind);
  return 1 if $next >= $n || $lines[$next] =~ m{^\s*$};
  return 0;
}

for (my $i = 0; $i < $n; ++$i) {
  # A member group closed in front of a comment: the comment is read on its own.
  if (!$in_block && $lines[$i] =~ s{^/\*\*\@\}\*/ }{}) {
    print "/**\@}*/ ";
  }
  my $l = $lines[$i];
  if ($in_block) {
    if ($l =~ m{\*/}) {
      $in_block = 0;
      $l =~ s{\*/}{\\file */} if $file_block;
      $file_block = 0;
    }
    print $l;
    next;
  }
  if ($body_depth > 0) {
    my $code = $l;
    $code =~ s{//.*$}{};
    $body_depth += () = $code =~ /\{/g;
    $body_depth -= () = $code =~ /\}/g;
    $body_depth = 0 if $body_depth < 0;
    print $l;
    next;
  }
  if ($l =~ m{^(\s*)/\*(?![*!])(.*)$}) {
    my $file = !$first_done;
    my $plain = !$file && stays_plain($i, 'block');
    group_run($i) unless $file || $plain;
    $lines[$i] =~ m{^(\s*)/\*(.*)$};
    my ($indent, $rest) = ($1, $2);
    my $closes = $rest =~ m{\*/};
    $first_done = 1;
    if ($file) {
      $file_block = 1;
      $rest =~ s{\*/}{\\file */} if $closes;
      $l = "$indent/**$rest\n";
    } elsif (!$plain) {
      $rest =~ s{^\s*-{3,}[^*]*}{};
      $l = "$indent/**$rest\n";
    } else {
      $l = $lines[$i];
    }
    $in_block = !$closes;
    $trailing = 0;
    print $l;
    next;
  }
  if ($l =~ m{^(\s*)//(?![/!])(.*)$}) {
    # A run of // lines, handled whole.
    my $end = after_comment($i, 'line');
    my $mark = '';
    if ($trailing) {
      $mark = '///<';
    } elsif (!$first_done) {
      $mark = '///';
      $lines[$end - 1] =~ s{\n$}{ \\file\n};
      $first_done = 1;
    } elsif (!stays_plain($i, 'line')) {
      $mark = '///';
    }
    if ($mark) {
      $lines[$_] =~ s{^(\s*)//}{$1$mark} for ($i .. $end - 1);
    }
    print $lines[$_] for ($i .. $end - 1);
    $i = $end - 1;
    next;
  }
  $first_done = 1 if $l =~ /\S/;
  $trailing = 0;
  # The compile-time layout checks are no part of the interface.
  if ($l =~ /^\s*ZOR_I386_(?:SIZE|OFFSET)\(/) {
    print "\n";
    next;
  }
  # Code, perhaps with a comment after it.
  my $code = $l;
  if ($l =~ m{^(.*?\S.*?)\s*//(?![/!])(.*)$} && $1 !~ /"/) {
    $l = "$1  ///<$2\n";
    $code = $1;
    $trailing = 1;
  } elsif ($l =~ m{^(.*?\S.*?)/\*(?![*!])(.*)$} && $1 !~ /"/) {
    my ($before, $rest) = ($1, $2);
    $l = "$before/**<$rest\n";
    $code = $before;
    $in_block = $rest !~ m{\*/};
  }
  # An inline function body starts: its comments are the code's own.
  if ($code =~ /\)[\s\w]*(?:->\s*[\w:<>*&\s]+)?\{/ || $code =~ /^\s*:\s*\w+\(.*\{/) {
    my $opens = () = $code =~ /\{/g;
    my $closes = () = $code =~ /\}/g;
    $body_depth = $opens - $closes if $opens > $closes;
  }
  print $l;
}
