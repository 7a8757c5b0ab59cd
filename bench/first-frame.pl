#!/usr/bin/perl
# Milliseconds from the start of a Qt Quick program to its first frame drawn:
# the program runs with the scene graph's frame timing logged, and the first
# "Frame rendered" line on its standard error marks the frame. The program
# is ended once the frame is seen (or after 30 s without one: prints "none").
#   first-frame.pl <command> <arguments>…
use strict;
use warnings;
use Time::HiRes qw(time);
use POSIX ":sys_wait_h";

$ENV{QT_LOGGING_RULES} = "qt.scenegraph.time.renderloop=true";
pipe(my $reader, my $writer) or die "pipe: $!";
my $start = time;
my $pid = fork // die "fork: $!";
if ($pid == 0) {
    close $reader;
    open STDOUT, '>', '/dev/null';
    open STDERR, '>&', $writer;
    exec @ARGV or exit 127;
}
close $writer;
my $seen;
local $SIG{ALRM} = sub { die "late\n" };
alarm 30;
eval {
    while (my $line = <$reader>) {
        if ($line =~ /Frame rendered/) { $seen = time; last; }
    }
};
alarm 0;
kill 'TERM', $pid;
waitpid $pid, 0;
print defined $seen ? sprintf("%.1f\n", 1000 * ($seen - $start)) : "none\n";
