-- The record of the database's version: the hash of its logic and the upgrade
-- steps it holds (created here for a database older than the record).
create table versiune_baza (
    folder                           varchar(30) not null,
    logica                           varchar(64) not null,
    construita                       timestamp(0) not null default localtimestamp(0),
    actualizata                      timestamp(0),
    constraint versiune_baza_pk primary key (folder)
);

create table pas_aplicat (
    folder                           varchar(30) not null,
    pas                              varchar(100) not null,
    aplicat                          timestamp(0) not null default localtimestamp(0),
    mod                              varchar(20) not null,
    nota                             varchar(200),
    constraint pas_aplicat_pk primary key (folder, pas),
    constraint pas_aplicat_mod_ck check (mod in ('construire', 'gasit', 'actualizare'))
);
