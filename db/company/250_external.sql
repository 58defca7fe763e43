-- Company database: external supplier invoices (FactFE) and customs import
-- declarations (DVI).
--
-- A declaration keeps its taxes (dvi_chelt, one row per tax) and its import
-- VAT (dvi_tva, one row per rate and base) beside its doc header; the
-- header's val_mon is the total of the taxes and val_mon_tva the total of the
-- VAT, kept by the database whenever a line changes. The purchase invoices a
-- declaration covers are its doc_creare rows (the declaration created, the
-- invoice its source).
--
-- An external invoice's values (val_mon_marfa, val_mon_tva, val_mon) follow
-- its positions in the invoice's currency.

set client_min_messages = warning;

create table dvi_chelt (
    data_doc                         date not null,
    tip_doc                          varchar(7) not null,
    nr_doc                           varchar(15) not null,
    imp_taxa                         varchar(50) not null,
    valoare                          double precision,
    conts                            varchar(7),
    conta                            varchar(25),
    data_export                      timestamp,
    data_import                      timestamp,
    constraint dvi_chelt_pk primary key (data_doc, tip_doc, nr_doc, imp_taxa),
    constraint dvi_chelt_doc_fk foreign key (data_doc, tip_doc, nr_doc)
        references doc (data_doc, tip_doc, nr_doc) on update cascade on delete cascade
);

create table dvi_tva (
    data_doc                         date not null,
    tip_doc                          varchar(7) not null,
    nr_doc                           varchar(15) not null,
    proc_tva                         double precision not null,
    val_baza_impozitare_tva          double precision,
    val_tva                          double precision,
    conts                            varchar(7),
    conta                            varchar(25),
    data_export                      timestamp,
    data_import                      timestamp,
    constraint dvi_tva_pk primary key (data_doc, tip_doc, nr_doc, proc_tva),
    constraint dvi_tva_doc_fk foreign key (data_doc, tip_doc, nr_doc)
        references doc (data_doc, tip_doc, nr_doc) on update cascade on delete cascade
);

create trigger dvi_tva_cota_tva
after insert or update of proc_tva, data_doc, val_baza_impozitare_tva, val_tva on dvi_tva
for each row execute function o_doc_rand_cota_tva_trg();

create trigger dvi_tva_total_incape
before insert or update of val_baza_impozitare_tva, val_tva on dvi_tva
for each row execute function o_total_incape_trg('val_baza_impozitare_tva', 'Baza de impozitare a TVA-ului',
                                                 'val_tva', 'TVA-ul vamal');

create trigger dvi_chelt_total_incape
before insert or update of valoare on dvi_chelt
for each row execute function o_total_incape_trg('valoare', 'Taxa');

-- ---------------------------------------------------------------------------
-- Totals of a declaration from its lines.
-- ---------------------------------------------------------------------------
create or replace function o_dvi_actualizare_valori(pdata_doc date, ptip_doc text, pnr_doc text)
returns void
language plpgsql
as $$
begin
    update doc d
       set val_mon = coalesce((select round(sum(c.valoare)::numeric, 2)::double precision from dvi_chelt c
                                where c.data_doc = pdata_doc and c.tip_doc = ptip_doc and c.nr_doc = pnr_doc), 0),
           val_mon_tva = coalesce((select round(sum(t.val_tva)::numeric, 2)::double precision from dvi_tva t
                                    where t.data_doc = pdata_doc and t.tip_doc = ptip_doc and t.nr_doc = pnr_doc), 0)
     where d.data_doc = pdata_doc and d.tip_doc = ptip_doc and d.nr_doc = pnr_doc;
end;
$$;

create or replace function o_dvi_linii_trg()
returns trigger
language plpgsql
as $$
begin
    if tg_op in ('UPDATE', 'DELETE') then
        perform o_dvi_actualizare_valori(old.data_doc, old.tip_doc, old.nr_doc);
    end if;
    if tg_op in ('INSERT', 'UPDATE') then
        perform o_dvi_actualizare_valori(new.data_doc, new.tip_doc, new.nr_doc);
    end if;
    return null;
end;
$$;

create trigger dvi_chelt_valori
after insert or update or delete on dvi_chelt
for each row execute function o_dvi_linii_trg();

create trigger dvi_tva_valori
after insert or update or delete on dvi_tva
for each row execute function o_dvi_linii_trg();

-- ---------------------------------------------------------------------------
-- Values of an external invoice from its positions, as every document whose
-- value follows its lines.
-- ---------------------------------------------------------------------------
create trigger doc_poz_factfe_valori
after insert or update or delete on doc_poz
for each row execute function o_doc_valori_trg('FactFE');

-- ---------------------------------------------------------------------------
-- The taxable base a declaration states against the base of the invoices it
-- covers, in Lei: an external invoice counts with its goods value at its
-- rate, an internal one with its positions spread over the goods.
-- ---------------------------------------------------------------------------
create or replace view view_verif_baza_dvi as
select d.data_doc, d.tip_doc, d.nr_doc, d.tip_doc_fel,
       round(coalesce(d.val_baza_impozitare_dvi, 0)::numeric, 2)::double precision as val_baza_impozitare_dvi,
       round(coalesce(b.baza, 0)::numeric, 2)::double precision as val_baza_impozitare_calculata,
       round((coalesce(d.val_baza_impozitare_dvi, 0) - coalesce(b.baza, 0))::numeric, 2)::double precision as diferenta
  from doc d
  left join lateral (
        select sum(case when f.tip_doc = 'FactFE'
                        then coalesce(f.val_mon_marfa, 0)
                             * case when coalesce(f.moneda, 'Lei') = 'Lei' then 1 else coalesce(f.curs, 1) end
                        else (select coalesce(sum(coalesce(p.cant, 0) * coalesce(p.pret, 0)), 0)
                                from doc_poz p
                               where p.data_doc = f.data_doc and p.tip_doc = f.tip_doc and p.nr_doc = f.nr_doc
                                 and coalesce(p.da_nu_repartizabil_marfa, false))
                             * case when coalesce(f.moneda, 'Lei') = 'Lei' then 1 else coalesce(f.curs, 1) end
                   end) as baza
          from doc_creare c
          join doc f on f.data_doc = c.data_doc_sursa and f.tip_doc = c.tip_doc_sursa and f.nr_doc = c.nr_doc_sursa
         where c.data_doc = d.data_doc and c.tip_doc = d.tip_doc and c.nr_doc = d.nr_doc) b on true
 where d.tip_doc = 'DVI';
