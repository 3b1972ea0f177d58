#!/usr/bin/perl
# Rename files by a substitution given on the command line.
use strict;
use warnings;

my ($from, $to) = @ARGV;
my %seen;
my $count = 0;

for my $file (glob '*.txt') {
    next unless $file =~ /^\w+\.txt$/;
    (my $new = $file) =~ s/$from/$to/g;
    $new =~ tr/A-Z/a-z/;
    next if $seen{$new}++;
    if ($file ne $new && !-e $new) {
        rename $file, $new or die "can't rename $file: $!";
        $count += 1;
    }
}
my @parts = split /,\s*/, "a, b,c";
print "renamed $count of ", scalar(@parts), " files; last index $#parts\n";
printf("%.1f%%\n", 100 * 0.5);
for my $i (0 .. $#parts) {
    print "$i: $parts[$i]\n" if $parts[$i] =~ /(\w)/ && $1 ne "x";  # each part
}

__END__

=head1 NAME

rename.pl - rename files
