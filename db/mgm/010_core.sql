-- Management database: the company databases of the group.

set client_min_messages = warning;

create table firma (
    firma                            varchar(100) not null,
    baza_date                        varchar(63) not null,
    server                           varchar(100) not null default '127.0.0.1',
    port                             integer not null default 5432,
    discontinued                     boolean not null default false,
    constraint firma_pk primary key (firma),
    constraint firma_baza_date_un unique (server, port, baza_date)
);
